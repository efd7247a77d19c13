// The full JSON header comes first: the templates of CodecSupport.h need it.
#include <nlohmann/json.hpp>

#include "server/CodecSupport.h"

namespace tidora::codec {

void AddPlainCondition(TJSONValue& AParams, std::string_view AKey, bool AActive, TJSONValue AValue,
                       const std::string& AOperator) {
  if (!AActive) return;
  TJSONValue condition = TJSONValue::object();
  condition[std::string(AKey)] = std::move(AValue);
  condition["SQLOperator"] = AOperator;
  AParams.push_back(std::move(condition));
}

void AddIntCondition(TJSONValue& AParams, std::string_view AKey,
                     const TParamField<std::int32_t>& AField) {
  AddPlainCondition(AParams, AKey, AField.Active(), AField.AsInteger(), AField.Operator());
}

void AddTextCondition(TJSONValue& AParams, std::string_view AKey,
                      const TParamField<std::string>& AField) {
  AddPlainCondition(AParams, AKey, AField.Active(), AField.AsString(), AField.Operator());
}

const TJSONValue& CheckedObject(const TJSONValue& AItem, std::string_view AName) {
  if (!AItem.is_object()) {
    throw EJsonError(std::string("an item of \"") + std::string(AName) + "\" is not an object");
  }
  return AItem;
}

TJSONValue OneItem(TJSONValue AItem) {
  TJSONValue items = TJSONValue::array();
  items.push_back(std::move(AItem));
  return items;
}

}  // namespace tidora::codec
