// The salary-list and salary-slip messages of the salary codec; both halves.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "backoffice/ApiNrvSalary.h"
#include "backoffice/SalaryCodecSupport.h"
#include "common/FieldMap.h"
#include "common/JsonHelper.h"
#include "common/ParamField.h"
#include "server/LogMask.h"

namespace tidora {

using namespace salarycodec;

namespace {

// ---- Salary-list object ----------------------------------------------------------------------

// The paying account goes as its full number and is left out when both parts are empty; a
// line's accounts always go, as "" when empty.
void WriteHeaderAccount(TJSONValue& AObject,
                        std::string_view AKey,
                        const TSalaryListHeaderRec& ARec) {
  // GetFullAccountNo gives a nullable number, which lets AddNullablePair drop the key. The line
  // accounts use GetFullAccountNoAsString instead, which gives text in every case.
  AddNullablePair(AObject, AKey, ARec.BankAccount.GetFullAccountNo());
}
// The number starts empty and SetFullAccountNo is called whether or not the item had the key. This
// matters in DecodeSalaryListPost, where several items are read into one header and an account
// from an earlier item should not be taken for the later one's.
void ReadHeaderAccount(const TJSONValue& AItem, std::string_view AKey, TSalaryListHeaderRec& ARec) {
  std::optional<std::string> number;
  GetNullableFromJSON(AItem, AKey, number);
  ARec.BankAccount.SetFullAccountNo(number);
}

// The account member is a template argument, so each instantiation is a plain function that a
// Special entry can point to. The line table uses it for the salary, holiday allowance and pension
// accounts.
template <TBankAccount TSalaryListLine::*AAccount>
void WriteLineAccount(TJSONValue& AObject, std::string_view AKey, const TSalaryListLine& ARec) {
  AObject[std::string(AKey)] = (ARec.*AAccount).GetFullAccountNoAsString();
}

// The head of the salary-list object; "Lines" follows it. VTal is not sent.
constexpr auto kSalaryListObject = FieldTable<TSalaryListHeaderRec>(
    Field("ID", &TSalaryListHeaderRec::ID),
    Field("TransferDate", &TSalaryListHeaderRec::PaymentDate),
    Special<TSalaryListHeaderRec>("BankAccount", &WriteHeaderAccount, nullptr),
    Field("Status", &TSalaryListHeaderRec::Status),
    Field("CreatedBy", &TSalaryListHeaderRec::CreatedBy),
    Field("DataAreaID", &TSalaryListHeaderRec::DataAreaID),
    Field("FinanceAccount", &TSalaryListHeaderRec::FinanceAccount),
    Field("SalaryDateFrom", &TSalaryListHeaderRec::SalPeriodFrom),
    Field("SalaryDateTo", &TSalaryListHeaderRec::SalPeriodTo));

// A salary list as the server lists it: the head only.
constexpr auto kSalaryListReply = FieldTable<TSalaryListHeaderRec>(
    Field("ID", &TSalaryListHeaderRec::ID),
    Field("TransferDate", &TSalaryListHeaderRec::PaymentDate),
    Special<TSalaryListHeaderRec>("BankAccount", nullptr, &ReadHeaderAccount),
    Field("VTal", &TSalaryListHeaderRec::VTal),
    Field("Status", &TSalaryListHeaderRec::Status),
    Field("CreatedBy", &TSalaryListHeaderRec::CreatedBy),
    Field("DataAreaID", &TSalaryListHeaderRec::DataAreaID),
    Field("FinanceAccount", &TSalaryListHeaderRec::FinanceAccount),
    Field("SalaryDateFrom", &TSalaryListHeaderRec::SalPeriodFrom),
    Field("SalaryDateTo", &TSalaryListHeaderRec::SalPeriodTo));

// A line of the salary-list object. The names, PensionPaymentID and the update status stay home.
constexpr auto kSalaryListLineObject = FieldTable<TSalaryListLine>(
    Field("LineID", &TSalaryListLine::LineID),
    Special<TSalaryListLine>("PTal", &WriteVia<&TSalaryListLine::PTal>, nullptr),
    Special<TSalaryListLine>(
        "BankAccount", &WriteLineAccount<&TSalaryListLine::BankAccountNo>, nullptr),
    Special<TSalaryListLine>("Ainntoka", &WriteVia<&TSalaryListLine::AInntoka>, nullptr),
    Special<TSalaryListLine>(
        "ForvunninUpphadd", &WriteVia<&TSalaryListLine::ForvunninUpphadd>, nullptr),
    Special<TSalaryListLine>("BankAccountHolidayAllowance",
                             &WriteLineAccount<&TSalaryListLine::HolidayAllowanceBankAccount>,
                             nullptr),
    Special<TSalaryListLine>(
        "HolidayAllowance", &WriteVia<&TSalaryListLine::HolidayAllowance>, nullptr),
    Field("Employee", &TSalaryListLine::EmplID),
    Field("SalarylistID", &TSalaryListLine::SalarylistID),
    Special<TSalaryListLine>("Hours", &WriteVia<&TSalaryListLine::Hours>, nullptr),
    Special<TSalaryListLine>("HourFactor", &WriteVia<&TSalaryListLine::HourFactor>, nullptr),
    Field("DataAreaID", &TSalaryListLine::DataAreaID),
    Field("SalarySlipID", &TSalaryListLine::TimesheetID),
    Special<TSalaryListLine>(
        "BankAccountPension", &WriteLineAccount<&TSalaryListLine::PensionBankAccount>, nullptr),
    Special<TSalaryListLine>("PensionAmount", &WriteVia<&TSalaryListLine::PensionAmount>, nullptr),
    Field("PensionDescription", &TSalaryListLine::PensionDescription),
    Special<TSalaryListLine>(
        "PensionExtracted", &WriteVia<&TSalaryListLine::PensionExtracted>, nullptr));

// ---- Salary slips ------------------------------------------------------------------------------

// Of a listed salary slip only its id and employee are read; the id it must hold.
constexpr auto kSalarySlipReply = FieldTable<TTimeSheetHeader>(
    Field("ID", &TTimeSheetHeader::TimeSheetID), Field("EmployeeID", &TTimeSheetHeader::EmplID));
// JsonArrayToSalarySlipList takes TimeSheetID.Value() as the dictionary key without testing it, so
// an item lacking "ID" has to be stopped before it gets there. "EmployeeID" is not listed and may
// be absent.
constexpr std::string_view kSalarySlipKeys[] = {"ID"};

// A salary slip as the server lists it.
constexpr auto kTimeSheetHeaderResult = FieldTable<TTimeSheetHeader>(
    Field("ID", &TTimeSheetHeader::TimeSheetID),
    Field("EmployeeID", &TTimeSheetHeader::EmplID),
    Field("_SalaryListID", &TTimeSheetHeader::SalaryListID_),
    Field("DateFrom", &TTimeSheetHeader::SalaryDateFrom),
    Field("DateTo", &TTimeSheetHeader::SalaryDateTo),
    Field("DateCreated", &TTimeSheetHeader::DateCreated),
    Field("DataAreaID", &TTimeSheetHeader::DataAreaID),
    Field("Description", &TTimeSheetHeader::Dexcription),
    Field("Comments", &TTimeSheetHeader::Comments),
    Field("WorkAgreementID", &TTimeSheetHeader::WorkingAgreemID),
    Field("WorkAgreementDescription", &TTimeSheetHeader::WorkingAgreemDescriptin),
    Field("EmployeeName", &TTimeSheetHeader::EmplName),
    Field("EmployeeAddress", &TTimeSheetHeader::Address),
    Field("EmplZipCode", &TTimeSheetHeader::ZipCode),
    Field("EmplCity", &TTimeSheetHeader::City),
    Field("AgreedSalary", &TTimeSheetHeader::AgreedSalary),
    Field("Status", &TTimeSheetHeader::Status));

// ---- Parameters --------------------------------------------------------------------------------

TJSONValue SalaryListConditions(const TSalaryListParams& AParams) {
  // Shared by the request and the command, so both send the same conditions in the same order.
  // Starting from an explicit array keeps the value an array even when nothing is appended. The
  // keys must match those GetSalaryListParamsFromJSON looks for.
  TJSONValue params = TJSONValue::array();
  AddCondition(params, "ID", AParams.ID);
  AddCondition(params, "SalaryDateFrom", AParams.DateFrom);
  AddCondition(params, "SalaryDateTo", AParams.DateTo);
  AddCondition(params, "Status", AParams.Status);
  return params;
}

// A salary-list date condition as this codec writes it (keyed: {"SalaryDateFrom": seconds,
// "SQLOperator": op}) or in the "ParamValue" form; an object without the key leaves the field
// as it is, so one date does not undo the other, which stands in its own object.
void ReadSalaryListDate(const TJSONValue& ACondition,
                        std::string_view AKey,
                        TParamField<TDate>& AField) {
  const TJSONValue* value = FindValue(ACondition, AKey);
  if (value == nullptr) return;
  // An object under the key is the "ParamValue" form, which carries its own operator inside, so
  // the general reader gets the whole condition.
  if (value->is_object()) {
    GetParamFieldFromJSON(ACondition, AKey, AField);
    return;
  }
  std::optional<TDate> date;
  GetNullableFromJSON(ACondition, AKey, date);
  // In the keyed form the operator stands beside the date, so it is read from the condition
  // itself. ReadSlipDate reads it from the nested object instead, because there it stands next to
  // "ParamValue".
  const std::string op = ReadConditionOperator(ACondition);
  AField.SetValue(date, op);
}

// A "ParamValue" date whose value is JSON null is a condition on a missing date.
void ReadSlipDate(const TJSONValue& ACondition, std::string_view AKey, TParamField<TDate>& AField) {
  const TJSONValue* value = FindValue(ACondition, AKey);
  // An absent key leaves the field as Clear() left it in GetTimeSheetParamsFromJSON.
  if (value == nullptr) return;
  if (value->is_object()) {
    const auto inner = value->find("ParamValue");
    // The end test must come first, since the iterator may not be dereferenced when "ParamValue"
    // is missing. A missing or non-null value falls through to the general reader below.
    if (inner != value->end() && inner->is_null()) {
      AField.SetIsNull(ReadConditionOperator(*value));
      // Returning here keeps the general reader from processing the same null again and replacing
      // the condition just set. For {"DateTo": {"ParamValue": null}} the field ends as an is-null
      // condition with the operator read from the inner object.
      return;
    }
  }
  GetParamFieldFromJSON(ACondition, AKey, AField);
}

}  // namespace

// ---- Requests ----------------------------------------------------------------------------------

std::string TApiSalary::EncodeSalaryListRequest(std::string_view AEndpoint,
                                                const TSalaryListParams& AParams) const {
  return EncodeJSONRequest(AEndpoint, SalaryListConditions(AParams));
}

std::string TApiSalary::SalaryListParamsToJsonCommand(std::string_view ACommand,
                                                      const TSalaryListParams& AParams) const {
  // EncodeJSONCommand takes a pointer, so the conditions need a named local that lives until the
  // call returns; EncodeJSONRequest takes them by value.
  const TJSONValue params = SalaryListConditions(AParams);
  return EncodeJSONCommand(ACommand, &params);
}

std::string TApiSalary::SalaryListPostToFinanceCommand(std::string_view ACommand,
                                                       const TSalaryListParams& AParams) const {
  // Builds its own array instead of calling SalaryListConditions, so a period or status that the
  // caller has set does not travel with the command.
  TJSONValue params = TJSONValue::array();
  AddCondition(params, "ID", AParams.ID);
  return EncodeJSONCommand(ACommand, &params);
}

std::string TApiSalary::EncodeSalaryListLineParams(std::string_view ACommand,
                                                   const TSalaryListLineParams& AParam) const {
  TJSONValue params = TJSONValue::array();
  AddCondition(params, "LineID", AParam.LineID);
  // Here "ID" means the salary list, not the line. GetSalaryListLinesParamsFromJSON relies on the
  // same pairing, so the two must change together.
  AddCondition(params, "ID", AParam.SalaryListID);
  return EncodeJSONCommand(ACommand, &params);
}

std::string TApiSalary::EncodeSalaryListPost(std::string_view AEndpoint,
                                             const TSalaryList& ASalaryList) const {
  // The posted item comes from the same function that SalaryListsToJsonArray uses for its listing.
  // A change to the object's keys therefore alters both the client's post and the server's reply.
  return EncodeJSONPost(AEndpoint,
                        TJSONValue::object(),
                        OneItem(SalaryListToJSONObject(ASalaryList)));
}

// Puts the conditions of one entry together in one object, unlike SalaryListConditions, where each
// has its own. The object is the unit that GetTimeSheetParamsFromJSON turns back into one entry: a
// list of two entries gives two objects, and an entry adds its object whatever it has set.
TJSONValue TApiSalary::SalarySlipParamsToJsonArray(const TSalarySlipParamsList& AParams) const {
  TJSONValue params = TJSONValue::array();
  for (const TSalarySlipParams& p : AParams) {
    // DateCreated and DataAreaID are never sent.
    TJSONValue object = TJSONValue::object();
    AddParamValue(object, "ID", p.ID);
    AddParamValue(object, "DateFrom", p.DateFrom);
    AddParamValue(object, "DateTo", p.DateTo);
    AddParamValue(object, "EmployeeID", p.Employee);
    AddParamValue(object, "_SalaryListID", p.SalaryListID);
    params.push_back(std::move(object));
  }
  return params;
}

std::string TApiSalary::EncodeSalarySlipRequest(std::string_view AEndpoint,
                                                const TSalarySlipParamsList& AParams) const {
  return EncodeJSONRequest(AEndpoint, SalarySlipParamsToJsonArray(AParams));
}

std::string TApiSalary::EncodeSalarySlipCommand(std::string_view AEndpoint,
                                                const TSalarySlipParamsList& AParams) const {
  const TJSONValue params = SalarySlipParamsToJsonArray(AParams);
  return EncodeJSONCommand(AEndpoint, &params);
}

// ---- Replies -----------------------------------------------------------------------------------

TResponse TApiSalary::JsonArrayToSalaryList(std::string_view AEndPoint,
                                            std::string_view AJSONValue,
                                            TSalaryLists& ASalaryListHeaders) const {
  TResponse result;
  auto rows = codec::ReadRowsUpToFirstFailure<TSalaryListHeaderRec, TSalaryList>(kSalaryListReply);
  const std::optional<TJSONValue> reply = ParseListReply(AJSONValue, AEndPoint, rows);
  // Text that is not JSON ends here, with no status entry and the caller's lists unchanged. A
  // caller must not read an empty response as success.
  if (!reply) return result;
  // Rows found while parsing reach the caller's lists only through Append below, so the status
  // test can still be set at this point, but it has to be in place before ReadInto.
  rows.AcceptRowsWhen(&codec::StatusIsSuccess);
  // The lists before a header that ends the reply stay, and its error follows.
  struct TLists {
    // A reference, so that Append writes straight into the caller's lists. What was appended stays
    // there even if reading later ends with an exception.
    TSalaryLists& Lists;
    void Append(std::vector<TSalaryListHeaderRec>&& AHeaders) {
      // The lists already present count too, because the method appends and does not replace: with
      // 3 lists present and 5 headers arriving, room is made for 8.
      Lists.reserve(Lists.size() + AHeaders.size());
      for (const TSalaryListHeaderRec& header : AHeaders) {
        TSalaryList list;
        // The list gets a header and no lines, so a caller must not take its empty lines to mean
        // that the server's list has none.
        list.SetHeader(header);
        Lists.push_back(std::move(list));
      }
    }
  } lists{ASalaryListHeaders};
  // When ReadInto returns false the success entry is left out, and the caller gets only the
  // entries already in the result.
  if (!rows.ReadInto(*this, &reply.value(), AEndPoint, result, lists)) return result;
  result.AddResponse(kResponseSuccess, kSalaryHeader, "");
  return result;
}

TResponse TApiSalary::JsonArrayToSalarySlipList(std::string_view AEndPoint,
                                                std::string_view AJSONValue,
                                                TTimeSheetDictionary& ASalarySlipList) const {
  TResponse result;
  auto rows = codec::ReadRowsUpToFirstFailure<TTimeSheetHeader, TTimeSheet>(kSalarySlipReply);
  // The required keys are set before ParseListReply because the rows are checked and read while
  // the text is parsed.
  rows.RequireKeys(kSalarySlipKeys, AEndPoint);
  const std::optional<TJSONValue> reply = ParseListReply(AJSONValue, AEndPoint, rows);
  if (!reply) return result;
  rows.AcceptRowsWhen(&codec::StatusIsSuccess);
  // The sheets before an item that ends the reply stay, and its error follows.
  struct TByID {
    TTimeSheetDictionary& Sheets;
    void Append(std::vector<TTimeSheetHeader>&& AHeaders) {
      // The headers are taken by non-const reference so that each can be moved into its sheet;
      // through a const reference the move would become a copy.
      for (TTimeSheetHeader& header : AHeaders) {
        TTimeSheet sheet;
        sheet.Header() = std::move(header);
        // The id is read from the sheet, not from the loop's header, which has just been moved
        // from. It is copied into a local before the sheet itself is moved into the dictionary.
        const std::int32_t id = sheet.Header().TimeSheetID.Value();
        Sheets.insert_or_assign(id, std::move(sheet));
      }
    }
  } byID{ASalarySlipList};
  // As with the salary lists, false means no success entry follows, so that entry tells a caller
  // that reading ran to the end.
  if (!rows.ReadInto(*this, &reply.value(), AEndPoint, result, byID)) return result;
  result.AddResponse(kResponseSuccess, kSalaryHeader, "");
  return result;
}

// ---- Server half -------------------------------------------------------------------------------

TJSONValue TApiSalary::SalaryListToJSONObject(const TSalaryList& ASalaryList) const {
  // The table writes the head first and "Lines" is then added to the same object. The table itself
  // must not gain a "Lines" key, since the assignment below would overwrite it.
  TJSONValue object = ItemObject(kSalaryListObject, ASalaryList.Header());
  object["Lines"] = ItemArray(kSalaryListLineObject, ASalaryList.GetLines());
  return object;
}

std::string TApiSalary::SalaryListsToJsonArray(std::string_view AEndpoint,
                                               const TSalaryLists& ASalaryListHeaders) const {
  TJSONValue items = TJSONValue::array();
  // Each list goes out with its lines, although JsonArrayToSalaryList reads only the head of such
  // an item.
  for (const TSalaryList& list : ASalaryListHeaders) items.push_back(SalaryListToJSONObject(list));
  return EncodeJSONResult(AEndpoint, std::move(items));
}

TSalaryList TApiSalary::DecodeSalaryListPost(std::string_view AEndpoint,
                                             std::string_view AJsonValue) const {
  TSalaryList result;
  const std::optional<TJSONValue> request = ParseJson(AJsonValue);
  if (!request) return result;
  // The pointer refers into the parsed request, so the request must outlive every use of the
  // items.
  const TJSONValue* items = GetPostItems(request.value(), AEndpoint);
  if (items == nullptr) return result;
  // The logger may be null and is tested first. The items are dumped and masked only in debug
  // mode, which spares that work otherwise. Logging comes before the array check, so a malformed
  // "Items" value also shows up in the log.
  if (FLogger && FLogger->GetDebugMode()) {
    FLogger->LogDebug(ClassName(), MaskSecretsForLog(DumpJson(*items)));
  }
  // A missing "Items" gives an empty list, but one of the wrong kind throws, so the caller can
  // tell an empty post from a malformed one.
  if (!items->is_array()) throw EJsonError("the posted \"Items\" is not an array");
  for (const TJSONValue& item : *items) {
    // Every item is read into the same header, so for two items with ID 1 and 2 the result holds
    // ID 2. The reply table is used because its bank account entry has a reader; the one in
    // kSalaryListObject can only write.
    ReadFields(kSalaryListReply, CheckedObject(item, AEndpoint), result.Header());
  }
  return result;
}

TSalaryListParams TApiSalary::GetSalaryListParamsFromJSON(std::string_view ARequest,
                                                          std::string_view ATableName) const {
  TSalaryListParams params;
  params.Clear();
  // The callback tries all four keys on each condition object, so a key that is absent must not
  // reset its field. For one object with "SalaryDateFrom" and a second with "SalaryDateTo", the
  // second pass finds no from-date, leaves the first one standing and sets only the to-date.
  ForEachParam(*this, ARequest, ATableName, [&](const TJSONValue& ACondition) {
    GetKeyedParamFieldFromJSON(ACondition, "ID", params.ID);
    GetKeyedParamFieldFromJSON(ACondition, "Status", params.Status);
    ReadSalaryListDate(ACondition, "SalaryDateFrom", params.DateFrom);
    ReadSalaryListDate(ACondition, "SalaryDateTo", params.DateTo);
  });
  return params;
}

TSalaryListLineParams TApiSalary::GetSalaryListLinesParamsFromJSON(
    std::string_view ARequest, std::string_view ATableName) const {
  TSalaryListLineParams params;
  // Clearing first gives a condition that the request does not name a defined state.
  params.Clear();
  ForEachParam(*this, ARequest, ATableName, [&](const TJSONValue& ACondition) {
    GetKeyedParamFieldFromJSON(ACondition, "LineID", params.LineID);
    GetKeyedParamFieldFromJSON(ACondition, "ID", params.SalaryListID);
  });
  return params;
}

TSalarySlipParamsList TApiSalary::GetTimeSheetParamsFromJSON(std::string_view ARequest,
                                                             std::string_view ATableName) const {
  TSalarySlipParamsList list;
  ForEachParam(*this, ARequest, ATableName, [&](const TJSONValue& ACondition) {
    // Created inside the callback, unlike the parameters of the two methods above, because each
    // object is a complete set of conditions. Two objects give two entries, and an object with
    // none of these keys still adds a cleared one. DateCreated and DataAreaID are not read and
    // stay cleared.
    TSalarySlipParams params;
    params.Clear();
    GetParamFieldFromJSON(ACondition, "ID", params.ID);
    GetParamFieldFromJSON(ACondition, "EmployeeID", params.Employee);
    GetParamFieldFromJSON(ACondition, "_SalaryListID", params.SalaryListID);
    // The dates go through ReadSlipDate so that a null "ParamValue" becomes a condition on a
    // missing date; the three fields above use the general reader directly.
    ReadSlipDate(ACondition, "DateFrom", params.DateFrom);
    ReadSlipDate(ACondition, "DateTo", params.DateTo);
    list.push_back(std::move(params));
  });
  return list;
}

std::string TApiSalary::TimeSheetHeadersToJSON(
    std::string_view ATableName, const std::vector<TTimeSheetHeader>& ATimeSheetHeaderList) const {
  // The table writes 17 keys per slip, while JsonArrayToSalarySlipList reads only "ID" and
  // "EmployeeID" of them. Renaming either of these two needs the same change in kSalarySlipReply,
  // and for "ID" in kSalarySlipKeys as well.
  return EncodeJSONResult(ATableName, ItemArray(kTimeSheetHeaderResult, ATimeSheetHeaderList));
}

}  // namespace tidora
