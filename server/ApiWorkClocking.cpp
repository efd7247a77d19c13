// The clocking family of TApiWork: clockings ("LoginRecords"), their link to an external line
// ("LoginRecExtRelation") and auto-login presets ("AutoLogon"), client half and server half.
//
// Every list decoder reads each item into a FRESH record. The server writes present values
// only, so a key an item lacks means "no value"; a working record shared by all items would
// hand such an item the previous item's main group, which could then be posted back. So the
// reply tables read every key (an absent one empties its field); only the link reply, whose one
// record serves all items on purpose, reads a key when present.

#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include <nlohmann/json.hpp>

#include "common/FieldMap.h"
#include "common/JsonHelper.h"
#include "server/ApiWork.h"
#include "server/ApiWorkRows.h"
#include "server/CodecSupport.h"
#include "server/Endpoints.h"

namespace tidora {
namespace {

constexpr auto kWhenPresent = TReadMode::WhenPresent;

constexpr std::string_view kClockingHeader = "Stemplingar";
constexpr std::string_view kTimeRegHeader = "Tíðarskráseting";
constexpr std::string_view kNoPresets = "Ongar linjur eru at útflyta";
constexpr std::string_view kPresetsFailed = "Feilur í heintan av autologin linjum";

// ---- Message tables, in each message's key order ---------------------------------------------

// One item of the "LoginRecords" reply.
constexpr auto kLoginReply =
    FieldTable<TLoginRec>(Field("ID", &TLoginRec::ID),
                          Field("EmplID", &TLoginRec::EmplID),
                          Field("EmplSysID", &TLoginRec::EmplSysID_),
                          Field("EmployeeName", &TLoginRec::EmplName_),
                          Field("WorkType", &TLoginRec::WorkType),
                          Field("WorkTypeName_", &TLoginRec::WorkTypeName_),
                          Field("WorkNo", &TLoginRec::WorkNo),
                          Field("WorkName", &TLoginRec::WorkName_),
                          Field("CustomerName_", &TLoginRec::CustomerName_),
                          Field("MainGroup", &TLoginRec::MainGroup),
                          Field("MainGroupName_", &TLoginRec::MainGroupName_),
                          Field("Subgroup", &TLoginRec::Subgroup),
                          Field("SubgroupName_", &TLoginRec::SubgroupName_),
                          Field("SubgroupDescription", &TLoginRec::SubGroupDescription_),
                          Field("Remarks", &TLoginRec::Remarks),
                          Field("WorkStart", &TLoginRec::WorkStart),
                          Field("WorkEnd", &TLoginRec::WorkEnd),
                          Field("SysTimeStart", &TLoginRec::SysTimeStart),
                          Field("SysTimeEnd", &TLoginRec::SysTimeEnd),
                          Field("LineStatus", &TLoginRec::LineStatus),
                          Field("UpdateStatus", &TLoginRec::UpdateStatus));

constexpr auto kAutoLoginPost =
    FieldTable<TAutoLoginRec>(Field("EmplID", &TAutoLoginRec::EmplID),
                              Field("WorkType", &TAutoLoginRec::WorkType),
                              Field("WorkNo", &TAutoLoginRec::WorkNo),
                              Field("MainGroup", &TAutoLoginRec::WorkMainGroup),
                              Field("SubGroup", &TAutoLoginRec::WorkSubGroup),
                              Field("DataAreaID", &TAutoLoginRec::DataAreaID));

// Server half: "DataAreaID" is not written in the reply list.
constexpr auto kAutoLoginWriter =
    FieldTable<TAutoLoginRec>(Field("EmplID", &TAutoLoginRec::EmplID),
                              Field("WorkType", &TAutoLoginRec::WorkType),
                              Field("WorkNo", &TAutoLoginRec::WorkNo),
                              Field("MainGroup", &TAutoLoginRec::WorkMainGroup),
                              Field("SubGroup", &TAutoLoginRec::WorkSubGroup),
                              Field("UpdateStatus", &TAutoLoginRec::UpdateStatus));

// The offered reply reader: one record for all items, so the last item that holds a key wins.
constexpr auto kExtRelationReply = FieldTable<TTimeEntryExtRelation>(
    Field("LoginID", &TTimeEntryExtRelation::LoginRecID, kWhenPresent),
    Field("ExtRelID", &TTimeEntryExtRelation::ExtRelation, kWhenPresent));

// ---- Helpers ---------------------------------------------------------------------------------

using codec::AddCondition;
using codec::ItemArray;
using codec::ItemObject;

// The operator of a condition object; empty when it has none (the condition then stays
// inactive, as SetValue leaves it).
std::string OperatorOf(const TJSONValue& AElement) {
  std::optional<std::string> op;
  GetNullableFromJSON(AElement, "SQLOperator", op);
  return op.value_or(std::string());
}

}  // namespace

// ---- Clockings: client half ------------------------------------------------------------------

std::string TApiWork::EncodeWorkLogRequest(std::string_view ATableName,
                                           const TLoginParams& AParams) const {
  TJSONValue params = TJSONValue::array();
  if (!AParams.GetMaxFieldName().empty()) {
    TJSONValue getMax = TJSONValue::object();
    getMax["GetMax"] = AParams.GetMaxFieldName();
    params.push_back(std::move(getMax));
  }
  // The dates go as Unix seconds of the date parameter, each with its own operator, and only
  // when the date parameter itself is active.
  if (AParams.DateFrom().Active()) AddCondition(params, "WorkStart", AParams.GetUnixDateFrom());
  if (AParams.GetDateTo().Active()) AddCondition(params, "WorkEnd", AParams.GetUnixDateTo());
  AddCondition(params, "EmplID", AParams.EmplID);
  AddCondition(params, "ExtLineRef", AParams.ExtTimeRegLineID);
  AddCondition(params, "WorkType", AParams.WorkTypeID);
  AddCondition(params, "WorkNo", AParams.WorkID);
  AddCondition(params, "LineStatus", AParams.LineStatus);
  return EncodeJSONRequest(ATableName, std::move(params));
}

namespace {

using TLoginRows = codec::TRowReader<TLoginRec, std::remove_cvref_t<decltype(kLoginReply)>>;

TResponse DecodeLoginList(const TApiWork& ACodec,
                          const TJSONValue* AReply,
                          TLoginRows& ARows,
                          TLoginList& AWorkLog) {
  TResponse result;
  try {
    // An unreadable clocking may be the employee's open one: the 422 entry that ends the reply
    // then keeps it from reading as "no open clocking".
    if (const auto skipped =
            ARows.ReadInto(ACodec, AReply, endpoint::kLoginRecords, result, AWorkLog)) {
      codec::AddSkippedRowEntries(result, kClockingHeader, *skipped);
    }
  } catch (const std::exception& e) {
    result.AddResponse(400, kClockingHeader, e.what());
  }
  return result;
}

}  // namespace

TResponse TApiWork::ConvertJsonToLoginList(std::string_view AJSONString,
                                           TLoginList& AWorkLog) const {
  std::optional<TJSONValue> reply;
  return ConvertJsonToLoginList(AJSONString, AWorkLog, reply);
}

TResponse TApiWork::ConvertJsonToLoginList(std::string_view AJSONString,
                                           TLoginList& AWorkLog,
                                           std::optional<TJSONValue>& AReply) const {
  TLoginRows rows(kLoginReply, codec::TUnreadableRows::Skip);
  try {
    AReply = ParseListReply(AJSONString, endpoint::kLoginRecords, rows);
  } catch (const std::exception& e) {
    AReply.reset();
    TResponse result;
    result.AddResponse(400, kClockingHeader, e.what());
    return result;
  }
  return DecodeLoginList(*this, AReply ? &AReply.value() : nullptr, rows, AWorkLog);
}

TResponse TApiWork::ConvertJsonToLoginList(const TJSONValue* AReply, TLoginList& AWorkLog) const {
  TLoginRows rows(kLoginReply, codec::TUnreadableRows::Skip);
  return DecodeLoginList(*this, AReply, rows, AWorkLog);
}

std::string TApiWork::EncodeWorkLoginPost(std::string_view ATableName,
                                          const TLoginRec& ALoginRec) const {
  // "Params" is an empty object here, not an array.
  TJSONValue items = TJSONValue::array();
  items.push_back(ItemObject(kLoginPost, ALoginRec));
  return EncodeJSONPost(ATableName, TJSONValue::object(), std::move(items));
}

std::string TApiWork::EncodeWorkLogExtRelPost(
    std::string_view ATableName, const TTimeEntryExtRelation& ALogRecExtRelation) const {
  TJSONValue items = TJSONValue::array();
  items.push_back(ItemObject(kExtRelationPost, ALogRecExtRelation));
  return EncodeJSONPost(ATableName, TJSONValue::object(), std::move(items));
}

// A value of the wrong type raises EJsonError to the caller; nothing in the terminal calls it.
TTimeEntryExtRelation TApiWork::ConvertJsonToTimeEntryExtRelation(
    std::string_view AJsonString) const {
  TTimeEntryExtRelation result;
  const std::optional<TJSONValue> parsed = ParseJson(AJsonString);
  TResponse ignored;
  const TJSONValue* items = nullptr;
  GetItemsFromJSON(parsed ? &parsed.value() : nullptr,
                   endpoint::kLoginRecExtRelation,
                   ignored,
                   items);
  if (items == nullptr) return result;
  for (const TJSONValue& item : *items) ReadFields(kExtRelationReply, item, result);
  return result;
}

// ---- Auto-login presets: client half ---------------------------------------------------------

std::string TApiWork::EncodeAutoLoginRequest(std::string_view ATableName,
                                             const TAutoLoginParams& AParams) const {
  TJSONValue params = TJSONValue::array();
  AddCondition(params, "EmplID", AParams.EmplID);  // the DataAreaID parameter is not sent
  return EncodeJSONRequest(ATableName, std::move(params));
}

TResponse TApiWork::ConvertJsonToAutoLoginList(std::string_view AEndPoint,
                                               std::string_view AJSONString,
                                               TAutoLoginList& AAutoLoginList) const {
  TResponse result;
  try {
    // One unreadable preset is skipped on its own; the good ones stay. A preset list has no
    // entries to say what was passed over.
    auto rows = codec::ReadRows<TAutoLoginRec>(kAutoLoginReply, codec::TUnreadableRows::Skip);
    const std::optional<TJSONValue> parsed = ParseListReply(AJSONString, AEndPoint, rows);
    const auto read =
        rows.ReadInto(*this, parsed ? &parsed.value() : nullptr, AEndPoint, result, AAutoLoginList);
    if (!read || result.GetResponseCode() != kResponseSuccess) {
      result.AddResponse(404, kTimeRegHeader, kNoPresets);
    }
  } catch (const std::exception&) {
    result.AddResponse(400, kTimeRegHeader, kPresetsFailed);
  }
  return result;
}

std::string TApiWork::EncodeAutoLoginPost(std::string_view ATableName,
                                          const TAutoLoginParams& AParams,
                                          const TAutoLoginRec& AItem) const {
  TJSONValue params = TJSONValue::array();
  AddCondition(params, "EmplID", AParams.EmplID);
  TJSONValue items = TJSONValue::array();
  items.push_back(ConvertAutoLoginToJSONObject(AItem));
  return EncodeJSONPost(ATableName, std::move(params), std::move(items));
}

TJSONValue TApiWork::ConvertAutoLoginToJSONObject(const TAutoLoginRec& AAutoLogin) const {
  return ItemObject(kAutoLoginPost, AAutoLogin);
}

// ---- Server half -----------------------------------------------------------------------------

TLoginParams TApiWork::GetLoginParamsFromJSON(std::string_view ARequest) const {
  TLoginParams params;
  const std::optional<TJSONValue> parsed = ParseJson(ARequest);
  if (!parsed) return params;
  const TJSONValue* array = GetRequestParams(parsed.value(), endpoint::kLoginRecords);
  if (array == nullptr || !array->is_array()) return params;

  for (const TJSONValue& element : *array) {
    if (!element.is_object()) continue;
    if (element.contains("GetMax")) {
      std::optional<std::string> name;
      GetNullableFromJSON(element, "GetMax", name);
      params.SetGetMax(name.value_or(std::string()));
    }
    // Only the first of these keys an element holds counts.
    if (element.contains("DataAreaID")) {
      GetKeyedParamFieldFromJSON(element, "DataAreaID", params.DataAreaID);
    } else if (element.contains("WorkStart") || element.contains("WorkEnd")) {
      const bool start = element.contains("WorkStart");
      std::optional<std::int64_t> seconds;
      GetNullableFromJSON(element, start ? "WorkStart" : "WorkEnd", seconds);
      if (seconds) {
        if (start) {
          params.SetUnixDateFrom(seconds.value(), OperatorOf(element));
        } else {
          params.SetUnixDateTo(seconds.value(), OperatorOf(element));
        }
      }
    } else if (element.contains("EmplID")) {
      GetKeyedParamFieldFromJSON(element, "EmplID", params.EmplID);
    } else if (element.contains("WorkType")) {
      GetKeyedParamFieldFromJSON(element, "WorkType", params.WorkTypeID);
    } else if (element.contains("WorkNo")) {
      GetKeyedParamFieldFromJSON(element, "WorkNo", params.WorkID);
    } else if (element.contains("ExtLineRef")) {
      GetKeyedParamFieldFromJSON(element, "ExtLineRef", params.ExtTimeRegLineID);
    } else if (element.contains("LineStatus")) {
      GetKeyedParamFieldFromJSON(element, "LineStatus", params.LineStatus);
    }
  }
  return params;
}

std::string TApiWork::ConvertLoginListtoJSON(const TLoginList& ALoginList) const {
  return EncodeJSONResultWithLastRecord(endpoint::kLoginRecords,
                                        ItemArray(kLoginServerRow, ALoginList),
                                        -1);
}

TAutoLoginParams TApiWork::DecodeJsonToAutoLoginParams(std::string_view ARequest) const {
  TAutoLoginParams params;
  codec::ForEachParam(*this, ARequest, endpoint::kAutoLogon, [&](const TJSONValue& AElement) {
    if (AElement.is_object() && AElement.contains("EmplID")) {
      GetKeyedParamFieldFromJSON(AElement, "EmplID", params.EmplID);
    }
  });
  return params;
}

std::string TApiWork::ConvertAutoLoginListtoJSON(const TAutoLoginList& AAutoLoginList) const {
  return EncodeJSONResult(endpoint::kAutoLogon, ItemArray(kAutoLoginWriter, AAutoLoginList));
}

}  // namespace tidora
