/*
 * Tests an item for a key and turns a null into an object ready for fields.
 */
#include "common/FieldMap.h"

#include <nlohmann/json.hpp>

#include "common/JsonHelper.h"

namespace tidora::fieldmap {

bool Has(const TJSONValue& AItem, std::string_view AKey) {
  return FindValue(AItem, AKey) != nullptr;
}

void BeginObject(TJSONValue& AObject) {
  if (AObject.is_null()) AObject = TJSONValue::object();
}

}  // namespace tidora::fieldmap
