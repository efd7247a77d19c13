/*
 * Turns the week-report parameters into the text of a command and reads them back from a request.
 * The encoding side gathers the conditions in one params array; the decoding side visits that
 * array object by object and puts the value and the operator into the field whose key it finds.
 * The two directions share nothing but the key texts, so a key changed in one must be changed in
 * the other.
 */
#include "backoffice/ApiNrvAls.h"

#include <optional>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "common/FieldMap.h"
#include "common/JsonHelper.h"
#include "server/CodecSupport.h"

namespace tidora {
namespace {

using codec::AddCondition;

// {AKey: value, "SQLOperator": op} into AField; value and operator read before either is used.
template <typename T>
void ReadCondition(const TJSONValue& ACondition, std::string_view AKey, TParamField<T>& AField) {
  std::optional<T> value;
  GetNullableFromJSON(ACondition, AKey, value);
  // Both reads are done before this call, so a throw from either leaves AField as it was.
  AField.SetValue(value, ReadConditionOperator(ACondition));
}

}  // namespace

std::string TApiAls::EncodeALSWeekParamsToJSON(std::string_view AEndPoint,
                                               const TAlsWeekParams& aParams) const {
  TJSONValue params = TJSONValue::array();
  AddCondition(params, "RecID", aParams.RecID);
  AddCondition(params, "FirstDayOfWeek", aParams.WeekDayFrom);
  AddCondition(params, "WeekNo", aParams.WeekNumber);
  AddCondition(params, "Year", aParams.FYear);
  return EncodeJSONCommand(AEndPoint, &params);
}

std::string TApiAls::EncodeCreateFVPeriodParamsToJSON(std::string_view AEndPoint) const {
  return EncodeJSONCommand(AEndPoint);
}

TAlsWeekParams TApiAls::GetWeekReportParamsFromJSON(std::string_view AEndPoint,
                                                    std::string_view aRequest) const {
  TAlsWeekParams params;
  codec::ForEachParam(*this, aRequest, AEndPoint, [&](const TJSONValue& ACondition) {
    // The order of these tests decides: an object with both "RecID" and "Year" sets RecID alone,
    // and one with none of the four keys is passed over.
    if (fieldmap::Has(ACondition, "RecID")) {
      ReadCondition(ACondition, "RecID", params.RecID);
    } else if (fieldmap::Has(ACondition, "FirstDayOfWeek")) {
      ReadCondition(ACondition, "FirstDayOfWeek", params.WeekDayFrom);
    } else if (fieldmap::Has(ACondition, "WeekNo")) {
      ReadCondition(ACondition, "WeekNo", params.WeekNumber);
    } else if (fieldmap::Has(ACondition, "Year")) {
      ReadCondition(ACondition, "Year", params.FYear);
    }
  });
  return params;
}

}  // namespace tidora
