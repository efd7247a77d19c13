#include "server/ApiNrvEmployees.h"

#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/FieldMap.h"
#include "common/JsonHelper.h"
#include "server/CodecSupport.h"
#include "server/Endpoints.h"

namespace tidora {
namespace {

// ---- Employee rows ----
// Read: every key always, into a fresh record per row, so a row's absent key is an empty field.
constexpr auto kEmployeeReply =
    FieldTable<TEmployeeRec>(Field("ID", &TEmployeeRec::ID),
                             Field("EmplID", &TEmployeeRec::UserID),
                             Field("Name", &TEmployeeRec::Name),
                             Field("Surname", &TEmployeeRec::Surname),
                             Field("Language", &TEmployeeRec::Language),
                             Field("WorkingAgreement", &TEmployeeRec::WorkingAgreement),
                             Field("DataAreaID", &TEmployeeRec::DataAreaID));

// Written by the server half: present values only, in this order.
constexpr auto kEmployeeResult =
    FieldTable<TEmployeeRec>(Field("ID", &TEmployeeRec::ID),
                             Field("EmplID", &TEmployeeRec::UserID),
                             Field("Name", &TEmployeeRec::Name),
                             Field("Surname", &TEmployeeRec::Surname),
                             Field("WorkingAgreement", &TEmployeeRec::WorkingAgreement),
                             Field("Language", &TEmployeeRec::Language),
                             Field("DataAreaID", &TEmployeeRec::DataAreaID));

// ---- User-rights rows ----
struct TUserRightRow {
  // Becomes the key of the TUserRights map, so it identifies the row.
  std::string ObjectName;
  std::uint8_t Rights = 0;
};

// Reads through a 32-bit optional so that the range can be checked before narrowing. An absent key
// gives 0, that is, no rights bits set.
void ReadRights(const TJSONValue& AItem, std::string_view AKey, TUserRightRow& ARow) {
  std::optional<std::int32_t> rights;
  GetNullableFromJSON(AItem, AKey, rights);
  const std::int32_t value = rights.value_or(0);
  // 255 passes and 256 throws. Without this test the cast below would turn 256 into 0 and -1 into
  // 255, silently changing the rights.
  if (value < 0 || value > std::numeric_limits<std::uint8_t>::max()) {
    throw EJsonError("\"" + std::string(AKey) + "\" is not an 8-bit unsigned integer");
  }
  ARow.Rights = static_cast<std::uint8_t>(value);
}

// Writes the key even when the value is 0, unlike the optional employee fields, which are left out
// when empty.
void WriteRights(TJSONValue& AObject, std::string_view AKey, const TUserRightRow& ARow) {
  AObject[std::string(AKey)] = ARow.Rights;
}

// One table serves both directions, so the key names cannot drift apart between
// ConvertUserRightsToJSON and ConvertJSONToUserRights. Special takes the writer first, then the
// reader.
constexpr auto kUserRightRow =
    FieldTable<TUserRightRow>(Field("ObjectName", &TUserRightRow::ObjectName),
                              Special<TUserRightRow>("Rights", &WriteRights, &ReadRights));

// {AKey: AValue, "SQLOperator": op} of an active text condition; "" when it has no value.
using codec::AddTextCondition;

}  // namespace

// ---- The terminal's side -------------------------------------------------------------------

std::string TApiNrvEmployees::EncodeEmployeeRequest(std::string_view ATableName,
                                                    const TEmployeeParams& AParams) const {
  TJSONValue params = TJSONValue::array();
  AddTextCondition(params, "EmplID", AParams.EmplID);
  codec::AddPlainCondition(params, "ID", AParams.ID, AParams.ID.AsInteger());
  return EncodeJSONRequest(ATableName, std::move(params));
}

bool TApiNrvEmployees::ConvertJSONToEmployee(std::string_view ARequest,
                                             TEmployeeList& AEmployeeList) const {
  auto reader = codec::ReadRowsUpToFirstFailure<TEmployeeRec>(kEmployeeReply);
  // Only the employees with an ID are kept, and the others are never held; the rows before an
  // unreadable one stay.
  reader.KeepRowsWhen([](const TEmployeeRec& AEmployee) { return AEmployee.ID.Value() > 0; });
  const std::optional<TJSONValue> parsed = ParseListReply(ARequest, endpoint::kEmployees, reader);
  if (!parsed) return false;
  TResponse status;  // not used: a reply without rows simply adds no employee
  reader.ReadInto(*this, &*parsed, endpoint::kEmployees, status, AEmployeeList);
  return true;
}

// ClassName travels under the key "ObjectType". GetUserRightParamsFromJSON reads the same two
// keys, so a renamed key must change in both.
std::string TApiNrvEmployees::EncodeUserRightRequest(std::string_view ATableName,
                                                     const TUserRightsParams& AParams) const {
  TJSONValue params = TJSONValue::array();
  AddTextCondition(params, "EmplID", AParams.EmplId);
  AddTextCondition(params, "ObjectType", AParams.ClassName);
  return EncodeJSONRequest(ATableName, std::move(params));
}

TUserRights TApiNrvEmployees::ConvertJSONToUserRights(std::string_view ARequest,
                                                      std::string_view AEndPoint) const {
  TUserRights rights;
  auto reader = codec::ReadRowsUpToFirstFailure<TUserRightRow>(kUserRightRow);
  const std::optional<TJSONValue> parsed = ParseListReply(ARequest, AEndPoint, reader);
  if (!parsed) return rights;
  // A later row of the same object overrides an earlier one.
  struct TByObject {
    TUserRights& Rights;
    void Append(std::vector<TUserRightRow>&& ARows) {
      for (TUserRightRow& right : ARows) {
        Rights.insert_or_assign(std::move(right.ObjectName), right.Rights);
      }
    }
  } byObject{rights};
  TResponse status;  // not used
  reader.ReadInto(*this, &*parsed, AEndPoint, status, byObject);
  return rights;
}

// ---- The server's side ---------------------------------------------------------------------

TUserRec TApiNrvEmployees::GetUSerLoginInfoFromJSON(std::string_view ARequest) const {
  // The logon "Params" is a single object, not an array of conditions, hence GetRequestParams and
  // the is_object test instead of GetParamsArray. Any other shape returns the default record.
  TUserRec user;
  const std::optional<TJSONValue> parsed = ParseJson(ARequest);
  if (!parsed) return user;
  const TJSONValue* params = GetRequestParams(*parsed, endpoint::kLogon);
  if (params == nullptr || !params->is_object()) return user;
  // Shared by the three reads below. Each read is guarded by Has, so an absent key leaves its
  // member at the default and never picks up the text of the key before it.
  std::optional<std::string> text;
  if (fieldmap::Has(*params, "ClientKey")) {
    GetNullableFromJSON(*params, "ClientKey", text);
    user.ClientKey = text.value_or(std::string());
  }
  if (fieldmap::Has(*params, "UserID")) {
    GetNullableFromJSON(*params, "UserID", text);
    user.UserID = text.value_or(std::string());
  }
  if (fieldmap::Has(*params, "UserPassword")) {
    GetNullableFromJSON(*params, "UserPassword", text);
    user.Password = text.value_or(std::string());
  }
  return user;
}

// Goes through the list overload, so a single employee has the same envelope as a list of one.
std::string TApiNrvEmployees::ConvertEmployeeToJSON(const TEmployeeRec& AEmployee) const {
  TEmployeeList list;
  list.AddEmployee(AEmployee);
  return ConvertEmployeeToJSON(list);
}

// An employee with only ID 7 set becomes {"ID":7}, and an empty list still produces an "Items"
// array, with no elements.
std::string TApiNrvEmployees::ConvertEmployeeToJSON(const TEmployeeList& AEmployees) const {
  TJSONValue rows = TJSONValue::array();
  for (const TEmployeeRec& employee : AEmployees) {
    TJSONValue row = TJSONValue::object();
    WriteFields(kEmployeeResult, employee, row);
    rows.push_back(std::move(row));
  }
  return EncodeJSONResult(endpoint::kEmployees, std::move(rows));
}

TEmployeeParams TApiNrvEmployees::GetWorkEmployeeParamsFromJSON(std::string_view ARequest) const {
  TEmployeeParams params;
  // Each condition is offered to both fields, so neither is tied to a position in the array.
  codec::ForEachParam(*this, ARequest, endpoint::kEmployees, [&](const TJSONValue& ACondition) {
    GetKeyedParamFieldFromJSON(ACondition, "EmplID", params.EmplID);
    GetKeyedParamFieldFromJSON(ACondition, "ID", params.ID);
  });
  return params;
}

TUserRightsParams TApiNrvEmployees::GetUserRightParamsFromJSON(std::string_view ARequest) const {
  TUserRightsParams params;
  codec::ForEachParam(*this, ARequest, endpoint::kUserRights, [&](const TJSONValue& ACondition) {
    GetKeyedParamFieldFromJSON(ACondition, "EmplID", params.EmplId);
    GetKeyedParamFieldFromJSON(ACondition, "ObjectType", params.ClassName);
  });
  return params;
}

// Rows come out in the map's iteration order, and names with rights 0 are written too.
std::string TApiNrvEmployees::ConvertUserRightsToJSON(const TUserRights& AUserRights) const {
  TJSONValue rows = TJSONValue::array();
  for (const auto& [name, value] : AUserRights) {
    TJSONValue row = TJSONValue::object();
    WriteFields(kUserRightRow, TUserRightRow{name, value}, row);
    rows.push_back(std::move(row));
  }
  return EncodeJSONResult(endpoint::kUserRights, std::move(rows));
}

// Returns -1 when the text does not parse, when there is no condition, or when the condition read
// has no company value.
std::int32_t TApiNrvEmployees::DecodeSetDataArea(std::string_view ARequest) const {
  const std::optional<TJSONValue> parsed = ParseJson(ARequest);
  if (!parsed) return -1;
  const TJSONValue* conditions = GetParamsArray(*parsed, endpoint::kSetDataArea);
  // The emptiness test has to come before back(), which is undefined on an empty array.
  if (conditions == nullptr || conditions->empty()) return -1;
  TParamField<std::int32_t> company;
  // Only the last condition counts: with "CompanyID" 3 in the first and 5 in the second, the
  // result is 5.
  GetKeyedParamFieldFromJSON(conditions->back(), "CompanyID", company);
  return company.Value().value_or(-1);
}

}  // namespace tidora
