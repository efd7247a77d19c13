// The work catalogue family of TApiWork: work types, works, main and sub groups, worker
// groups and work statuses, client half and server half.
//
// Every list decoder reads each item into a FRESH record. The server writes present values
// only, so a key an item lacks means "no value"; a working record shared by all items would
// hand such an item the previous item's value: an absent key is an empty field.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

#include "common/FieldMap.h"
#include "common/JsonHelper.h"
#include "server/ApiWork.h"
#include "server/ApiWorkRows.h"
#include "server/CodecSupport.h"
#include "server/Endpoints.h"

namespace tidora {

namespace workrows {

// These writer and reader pairs have the signature a field table's special entry expects: JSON
// object, key and record. They sit outside the unnamed namespace so that tables in other sources
// can point to them as well.
void WriteDateCreated(TJSONValue& AObject, std::string_view AKey, const TWorkHeaderRec& ARec) {
  AddNullablePair(AObject, AKey, ARec.DateCreated());
}
// Reads straight into the record through the accessor, which gives access to the stored field; the
// start and end dates below have to go through setters.
void ReadDateCreated(const TJSONValue& AItem, std::string_view AKey, TWorkHeaderRec& ARec) {
  GetNullableFromJSON(AItem, AKey, ARec.DateCreated());
}
// The start date leaves the record in its Unix form, whereas the group dates further down are sent
// as serial day numbers. Writer and reader of one key must keep to the same form.
void WriteStartDate(TJSONValue& AObject, std::string_view AKey, const TWorkHeaderRec& ARec) {
  AddNullablePair(AObject, AKey, ARec.GetUnixStartDate());
}
// The setter runs whether or not the key was there, so for an item without the key it stores the
// untouched local value over whatever the record held. That is harmless only because each item is
// read into a fresh record.
void ReadStartDate(const TJSONValue& AItem, std::string_view AKey, TWorkHeaderRec& ARec) {
  TDateTimeFieldRec value;
  GetNullableFromJSON(AItem, AKey, value);
  ARec.SetStartDate(value);
}
void WriteEndDate(TJSONValue& AObject, std::string_view AKey, const TWorkHeaderRec& ARec) {
  AddNullablePair(AObject, AKey, ARec.GetUnixEndDate());
}
// Same path as the start date, including the unconditional call of the setter.
void ReadEndDate(const TJSONValue& AItem, std::string_view AKey, TWorkHeaderRec& ARec) {
  TDateTimeFieldRec value;
  GetNullableFromJSON(AItem, AKey, value);
  ARec.SetEndDate(value);
}

namespace {

// Sends a day as its plain number, so a Value of 45000.5 goes out as 45000.5 with no conversion to
// seconds. It is a template because it needs nothing from the day type but a Value member.
template <typename TDay>
void WriteSerialDay(TJSONValue& AObject, std::string_view AKey, const std::optional<TDay>& AValue) {
  // Tested first because value() throws on an empty optional; an empty day therefore writes no key
  // at all.
  if (AValue) AddNullablePair(AObject, AKey, std::optional<double>(AValue.value().Value));
}
// The counterpart of WriteSerialDay. The field is assigned in every case, so an absent or null key
// ends as an empty day and does not keep an earlier one.
template <typename TDay>
void ReadSerialDay(const TJSONValue& AItem, std::string_view AKey, std::optional<TDay>& AValue) {
  std::optional<double> day;
  GetNullableFromJSON(AItem, AKey, day);
  AValue = day ? std::optional<TDay>(TDay(day.value())) : std::nullopt;
}

}  // namespace

// This function and the five after it only bind a record's field to the serial day helpers. They
// are needed because a table entry stores a pointer to a function taking the whole record, while
// the helpers take a single field.
void WriteGroupDateCreated(TJSONValue& AObject,
                           std::string_view AKey,
                           const TWorkSubGroupRec& ARec) {
  WriteSerialDay(AObject, AKey, ARec.DateCreated);
}
void ReadGroupDateCreated(const TJSONValue& AItem, std::string_view AKey, TWorkSubGroupRec& ARec) {
  ReadSerialDay(AItem, AKey, ARec.DateCreated);
}
void WriteGroupStartDate(TJSONValue& AObject, std::string_view AKey, const TWorkSubGroupRec& ARec) {
  WriteSerialDay(AObject, AKey, ARec.StartDate);
}
void ReadGroupStartDate(const TJSONValue& AItem, std::string_view AKey, TWorkSubGroupRec& ARec) {
  ReadSerialDay(AItem, AKey, ARec.StartDate);
}
void WriteGroupEndDate(TJSONValue& AObject, std::string_view AKey, const TWorkSubGroupRec& ARec) {
  WriteSerialDay(AObject, AKey, ARec.EndDate);
}
void ReadGroupEndDate(const TJSONValue& AItem, std::string_view AKey, TWorkSubGroupRec& ARec) {
  ReadSerialDay(AItem, AKey, ARec.EndDate);
}

}  // namespace workrows

namespace {

// ---- Request parameters ----------------------------------------------------------------------

// One condition object {AKey: the value as the message table encodes it, "SQLOperator": the
// field's own operator}, appended only when the field is active.
using codec::AddPlainCondition;
using codec::ItemArray;
using codec::ReadFixedCondition;

// An empty date counts as day 0 (1899-12-30), as the date accessor gives it.
std::int64_t UnixOf(const TParamField<TDateTime>& AField) {
  // The encoders evaluate this before AddPlainCondition decides whether the field is active, so it
  // must give a number for an empty field too. Day 0 lies 25569 days before 1970-01-01, which
  // makes an empty date -2209161600 seconds; that number reaches the wire only if the field is
  // active without a value.
  return DateTimeToUnix(AField.AsDateTime());
}

// ---- Fields with an encoding of their own ----------------------------------------------------

// The update status of a reply is matched without regard to case, as the envelope's reader
// does it. Into a fresh record, "when present" and "always" read alike.
template <typename TRec>
void ReadUpdateStatus(const TJSONValue& AItem, std::string_view AKey, TRec& ARec) {
  TApiNrvBase::ReadNullableUpdateStatus(AItem, AKey, ARec.UpdateStatus);
}
// Builds the table entry for any record type that has an UpdateStatus member.
template <typename TRec>
constexpr TSpecialField<TRec> UpdateStatusReply() {
  // There is no writer here, so tables holding this entry serve the decoders; the server half
  // writes its rows from separate writer tables.
  return Special<TRec>("UpdateStatus", nullptr, &ReadUpdateStatus<TRec>);
}

// ---- Message tables, in each message's key order ---------------------------------------------

constexpr auto kWorkTypeReply =
    FieldTable<TWorkTypeRec>(Field("ID", &TWorkTypeRec::ID),
                             Field("Name", &TWorkTypeRec::Name),
                             Field("Status", &TWorkTypeRec::Status),
                             Field("DataAreaID", &TWorkTypeRec::DataAreaID),
                             UpdateStatusReply<TWorkTypeRec>());

// The first four keys of a work type row are required (checked in ConvertWorkTypeListToJSON).
constexpr std::string_view kWorkTypeRequired[] = {"ID", "Name", "Status", "DataAreaID"};

// Several wire names differ from the members they fill: "WorkTypeID" goes to WorkType, "WorkName"
// to Name and "WorkStatus" to Status. Renaming a member is therefore free, but changing a string
// breaks the exchange with the other side. The three dates are special entries because the record
// offers them through accessors and setters.
constexpr auto kWorkHeaderReply = FieldTable<TWorkHeaderRec>(
    Field("WorkTypeID", &TWorkHeaderRec::WorkType),
    Field("ID", &TWorkHeaderRec::ID),
    Field("WorkName", &TWorkHeaderRec::Name),
    Field("Description", &TWorkHeaderRec::Description),
    Special<TWorkHeaderRec>("DateCreated", nullptr, &workrows::ReadDateCreated),
    Special<TWorkHeaderRec>("StartDate", nullptr, &workrows::ReadStartDate),
    Special<TWorkHeaderRec>("EndDate", nullptr, &workrows::ReadEndDate),
    Field("CustomerID", &TWorkHeaderRec::CustomerID),
    Field("_CustomerAccountNo", &TWorkHeaderRec::CustAccountNo_),
    Field("_CustomerName", &TWorkHeaderRec::CustomerName_),
    Field("CreatedBy", &TWorkHeaderRec::CreatedBy),
    Field("WorkStatus", &TWorkHeaderRec::Status),
    Field("ExternalRefID", &TWorkHeaderRec::ExtRefNo),
    Field("WeightGroupID", &TWorkHeaderRec::WeightGroupID),
    Field("WorkGroupID", &TWorkHeaderRec::WorkGroupID),
    Field("DataAreaID", &TWorkHeaderRec::DataAreaID),
    UpdateStatusReply<TWorkHeaderRec>());

// A group names its work with "WorkType" and "WorkNo", where a work's own row has "WorkTypeID" and
// "ID". "ID" in this table is the ID of the group.
constexpr auto kSubGroupReply =
    FieldTable<TWorkSubGroupRec>(Field("WorkType", &TWorkSubGroupRec::WorkType),
                                 Field("WorkNo", &TWorkSubGroupRec::WorkNo),
                                 Field("ID", &TWorkSubGroupRec::ID),
                                 Field("ParentGroupID", &TWorkSubGroupRec::ParentGroupID),
                                 Field("Name", &TWorkSubGroupRec::Name),
                                 Field("Description", &TWorkSubGroupRec::Description),
                                 Field("DataAreaID", &TWorkSubGroupRec::DataAreaID),
                                 UpdateStatusReply<TWorkSubGroupRec>());

// "Name" is stored in WorkGroupName; the other keys match their members.
constexpr auto kWorkerGroupReply =
    FieldTable<TWorkerGroupRec>(Field("ID", &TWorkerGroupRec::ID),
                                Field("Name", &TWorkerGroupRec::WorkGroupName),
                                Field("FinAccount", &TWorkerGroupRec::FinAccount),
                                Field("DataAreaID", &TWorkerGroupRec::DataAreaID),
                                UpdateStatusReply<TWorkerGroupRec>());

// Kept apart from the writer table below because the update status is read through the special
// entry, which cannot write.
constexpr auto kWorkStatusReply =
    FieldTable<TWorkStatus>(Field("ID", &TWorkStatus::ID),
                            Field("SystemName", &TWorkStatus::SystemName),
                            Field("LocalLabel", &TWorkStatus::Locallabel),
                            UpdateStatusReply<TWorkStatus>());

// Here the update status is an ordinary field, as writing it needs no matching of upper and lower
// case.
constexpr auto kWorkStatusWriter =
    FieldTable<TWorkStatus>(Field("ID", &TWorkStatus::ID),
                            Field("SystemName", &TWorkStatus::SystemName),
                            Field("LocalLabel", &TWorkStatus::Locallabel),
                            Field("UpdateStatus", &TWorkStatus::UpdateStatus));

// ---- Lists without entries -------------------------------------------------------------------

// The catalogue lists whose decoders answer only true or false: the rows of AName appended to
// AList and the passed-over ones logged; false when the reply holds no such item array. A value
// that cannot be read raises EJsonError, and the rows read before it stay.
// AStatus takes the reply's own status members and then the list's entry.
template <typename TRec, typename TTable, typename TList>
bool DecodeLoggingSkipped(const TApiNrvBase& ACodec,
                          std::string_view AJSONString,
                          std::string_view AName,
                          const TTable& ATable,
                          TList& AList,
                          TResponse& AStatus) {
  auto rows = codec::ReadRows<TRec>(ATable, codec::TUnreadableRows::Throw);
  const std::optional<TJSONValue> reply = ParseListReply(AJSONString, AName, rows);
  // The parse holds no rows, so reading the status members from it costs little.
  if (reply && reply->is_object()) AStatus.JSONToResponse(&reply.value());
  const auto skipped =
      rows.ReadInto(ACodec, reply ? &reply.value() : nullptr, AName, AStatus, AList);
  if (!skipped) return false;
  codec::LogSkippedRows(ACodec, AName, *skipped);
  return true;
}

// ---- Server-side condition readers -----------------------------------------------------------

// A true/false condition with its own operator; there is no keyed reader for Booleans in the
// value layer.
void ReadBoolParam(const TJSONValue& AElement, std::string_view AKey, TParamField<bool>& AField) {
  // The reader is called for each element of the request, and most elements hold some other
  // condition. Leaving early keeps a value that an earlier element has set.
  if (!fieldmap::Has(AElement, AKey)) return;
  std::optional<bool> value;
  GetNullableFromJSON(AElement, AKey, value);
  // A key that holds null still gets here and sets the field without a value, which is different
  // from an absent key, where the field is not touched.
  AField.SetValue(value, ReadConditionOperator(AElement));
}

// A group ID condition: 16 bits wide on the wire (a larger value does not convert and throws
// EJsonError), kept in a 32-bit field, with the operator fixed.
void ReadGroupIDParam(const TJSONValue& AElement,
                      std::string_view AKey,
                      TParamField<std::int32_t>& AField) {
  if (!fieldmap::Has(AElement, AKey)) return;
  // The narrow type is what enforces the limit: 32767 passes and 32768 raises EJsonError in the
  // next call.
  std::optional<std::int16_t> id;
  GetNullableFromJSON(AElement, AKey, id);
  // The element's own "SQLOperator" is not looked at, so {"ID":5,"SQLOperator":">"} is read as ID
  // = 5.
  AField.SetValue(id ? std::optional<std::int32_t>(id.value()) : std::nullopt, "=");
}

// The keyed date-time reader empties its field first, so it is called only for an element
// that holds the key: the next element must not undo it.
void ReadDateParam(const TJSONValue& AElement,
                   std::string_view AKey,
                   TParamField<TDateTime>& AField) {
  // With [{"DateFrom":a},{"DateTo":b}] an unguarded call for the second element would wipe out the
  // DateFrom taken from the first.
  if (fieldmap::Has(AElement, AKey)) GetKeyedParamFieldFromJSON(AElement, AKey, AField);
}

}  // namespace

// ---- Work types --------------------------------------------------------------------------------

std::string TApiWork::EncodeWorkTypeRequest(std::string_view ATableName,
                                            const TWorkTypeParams& AParams) const {
  // With WorkTypeID active as 3 under "=" and Status inactive, the array becomes
  // [{"ID":3,"SQLOperator":"="}]. The value accessor is called for inactive fields as well; the
  // field passed beside it decides whether the condition is added.
  TJSONValue params = TJSONValue::array();
  AddPlainCondition(params, "ID", AParams.WorkTypeID, AParams.WorkTypeID.AsSmallInt());
  AddPlainCondition(params, "Status", AParams.Status, AParams.Status.AsSmallInt());
  return EncodeJSONRequest(ATableName, std::move(params));
}

bool TApiWork::ConvertJSONToWorkTypeList(std::string_view AJSONString,
                                         TWorkTypeList& AWorkTypeList) const {
  TResponse ignored;
  return ConvertJSONToWorkTypeList(AJSONString, AWorkTypeList, ignored);
}

bool TApiWork::ConvertJSONToWorkTypeList(std::string_view AJSONString,
                                         TWorkTypeList& AWorkTypeList,
                                         TResponse& AStatus) const {
  // Nothing is caught here: a value that cannot be read reaches FetchWorkTypes.
  return DecodeLoggingSkipped<TWorkTypeRec>(*this,
                                            AJSONString,
                                            endpoint::kWorkTypes,
                                            kWorkTypeReply,
                                            AWorkTypeList,
                                            AStatus);
}

// ---- Works -------------------------------------------------------------------------------------

std::string TApiWork::EncodeWorkHeaderRequest(std::string_view ATableName,
                                              const TWorkHeaderParams& AParams) const {
  // The keys are the ones GetWorkHeaderParamsFromJSON looks for, so a condition added here needs
  // its line there too.
  TJSONValue params = TJSONValue::array();
  // In this request "WorkTypeID" is the type and "ID" the work, while in the work type request
  // "ID" is the type itself.
  AddPlainCondition(params, "WorkTypeID", AParams.WorkTypeID, AParams.WorkTypeID.AsSmallInt());
  AddPlainCondition(params, "ID", AParams.WorkID, AParams.WorkID.AsInteger());
  AddPlainCondition(params, "ExternalRefID", AParams.ExtRefID, AParams.ExtRefID.AsString());
  AddPlainCondition(params, "WorkStatus", AParams.WorkStatus, AParams.WorkStatus.AsInteger());
  AddPlainCondition(params,
                    "WorkGroupEmployee",
                    AParams.CategoryEmplID,
                    AParams.CategoryEmplID.AsString());
  // The date range travels as whole Unix seconds, not as the serial day numbers the field holds.
  AddPlainCondition(params, "DateFrom", AParams.DateFrom, UnixOf(AParams.DateFrom));
  AddPlainCondition(params, "DateTo", AParams.DateTo, UnixOf(AParams.DateTo));
  AddPlainCondition(params,
                    "FilterStartEndDate",
                    AParams.FilterStartEndDate,
                    AParams.FilterStartEndDate.AsBoolean());
  return EncodeJSONRequest(ATableName, std::move(params));
}

TResponse TApiWork::ConvertJsonToWorkHeaderList(std::string_view AJSONString,
                                                TWorkHeaderList& AWorkHeaders) const {
  // Exists only to satisfy the full overload; the tree is dropped when this call returns.
  std::optional<TJSONValue> page;
  return ConvertJsonToWorkHeaderList(AJSONString, AWorkHeaders, page);
}

TResponse TApiWork::ConvertJsonToWorkHeaderList(std::string_view AJSONString,
                                                TWorkHeaderList& AWorkHeaders,
                                                std::optional<TJSONValue>& APage) const {
  TResponse result;
  try {
    auto rows = codec::ReadRows<TWorkHeaderRec>(kWorkHeaderReply, codec::TUnreadableRows::Throw);
    APage = ParseListReply(AJSONString, endpoint::kWorkHeaders, rows);
    if (const auto skipped = rows.ReadInto(*this,
                                           APage ? &APage.value() : nullptr,
                                           endpoint::kWorkHeaders,
                                           result,
                                           AWorkHeaders)) {
      codec::AddSkippedRowEntries(result, endpoint::kWorkHeaders, *skipped);
    }
  } catch (const EJsonError& e) {
    result.AddResponse(400, "Sakir", std::string("ConvertJsonToWorkHeaderList: ") + e.what());
  }
  return result;
}

TJSONValue TApiWork::ConvertWorkHeaderToJSONObject(const TWorkHeaderRec& AWorkHeader) const {
  // ConvertProjectHeadersToJSONArray uses this table as well, which keeps a posted work and a
  // listed work in the same shape.
  return codec::ItemObject(kWorkHeaderObject, AWorkHeader);
}

std::string TApiWork::EncodeWorkHeaderPost(std::string_view ATableName,
                                           const TWorkHeaderParams& AParams,
                                           const TWorkHeaderRec& AWorkHeader) const {
  // Only the two conditions that name the work; the others of the record are not looked at.
  TJSONValue params = TJSONValue::array();
  // Both conditions are still subject to being active: a record with neither gives a post with an
  // empty condition array.
  AddPlainCondition(params, "WorkTypeID", AParams.WorkTypeID, AParams.WorkTypeID.AsSmallInt());
  AddPlainCondition(params, "ID", AParams.WorkID, AParams.WorkID.AsInteger());
  return EncodeJSONPost(ATableName,
                        std::move(params),
                        codec::OneItem(ConvertWorkHeaderToJSONObject(AWorkHeader)));
}

// ---- Main and sub groups -----------------------------------------------------------------------

std::string TApiWork::EncodeWorkSubGroupRequest(
    std::string_view ATableName, const TMainAndSubGroupParams& AWorkSubGroupParams) const {
  const TMainAndSubGroupParams& p = AWorkSubGroupParams;
  TJSONValue params = TJSONValue::array();
  // The type's key is "WorkType" here, not the "WorkTypeID" of the work request;
  // GetWorkSubGroupParamsFromJSON reads the same spelling.
  AddPlainCondition(params, "WorkType", p.WorkType, p.WorkType.AsSmallInt());
  AddPlainCondition(params, "WorkNo", p.WorkNo, p.WorkNo.AsInteger());
  AddPlainCondition(params, "ParentGroupID", p.ParentGroup, p.ParentGroup.AsInteger());
  AddPlainCondition(params, "WorkGroupEmployee", p.CategoryEmplID, p.CategoryEmplID.AsString());
  AddPlainCondition(params,
                    "FilterStartEndDate",
                    p.FilterStartEndDate,
                    p.FilterStartEndDate.AsBoolean());
  return EncodeJSONRequest(ATableName, std::move(params));
}

bool TApiWork::ConvertJsonToWorkSubGroupList(std::string_view AJSONString,
                                             TWorkSubGroupList& AWorkSubGroups) const {
  TResponse ignored;
  return ConvertJsonToWorkSubGroupList(AJSONString, AWorkSubGroups, ignored);
}

bool TApiWork::ConvertJsonToWorkSubGroupList(std::string_view AJSONString,
                                             TWorkSubGroupList& AWorkSubGroups,
                                             TResponse& AStatus) const {
  try {
    return DecodeLoggingSkipped<TWorkSubGroupRec>(*this,
                                                  AJSONString,
                                                  endpoint::kWorkSubGroups,
                                                  kSubGroupReply,
                                                  AWorkSubGroups,
                                                  AStatus);
  } catch (const EJsonError& e) {
    AStatus.AddResponse(kResponseBadRequest, endpoint::kWorkSubGroups, e.what());
    return false;
  }
}

// ---- Worker groups (categories) ----------------------------------------------------------------

std::string TApiWork::EncodeWorkerGroupRequest(std::string_view ATableName,
                                               const TWorkerGroupParams& AWorkGroupParams) const {
  TJSONValue params = TJSONValue::array();
  // The ID is encoded from 32 bits, but GetWorkerGroupParamsFromJSON takes no more than 16, so the
  // usable range ends at 32767.
  AddPlainCondition(params, "ID", AWorkGroupParams.ID, AWorkGroupParams.ID.AsInteger());
  return EncodeJSONRequest(ATableName, std::move(params));
}

bool TApiWork::ConvertJsonToWorkCategoryList(std::string_view AJSONString,
                                             TWorkerGroupList& AWorkGroups) const {
  TResponse ignored;
  try {
    return DecodeLoggingSkipped<TWorkerGroupRec>(*this,
                                                 AJSONString,
                                                 endpoint::kWorkGroups,
                                                 kWorkerGroupReply,
                                                 AWorkGroups,
                                                 ignored);
  } catch (const EJsonError&) {
    return false;
  }
}

// ---- Work statuses -----------------------------------------------------------------------------

std::string TApiWork::EncodeWorkStatusListRequest(std::string_view ATableName,
                                                  const TWorkStatusListParams& AParams) const {
  TJSONValue params = TJSONValue::array();
  // The language to fetch is sent under "LocalLabel", the same key that carries the translated
  // label in the reply's rows. GetWorkStatusParamsFromJSON reads it back under that name.
  AddPlainCondition(params, "LocalLabel", AParams.Language, AParams.Language.AsString());
  return EncodeJSONRequest(ATableName, std::move(params));
}

TResponse TApiWork::ConvertJsonToWorkStatusList(std::string_view AJSONString,
                                                TWorkStatusList& AWorkStatusList) const {
  TResponse result;
  try {
    auto rows = codec::ReadRows<TWorkStatus>(kWorkStatusReply, codec::TUnreadableRows::Throw);
    const std::optional<TJSONValue> reply =
        ParseListReply(AJSONString, endpoint::kWorkStatus, rows);
    // The reply replaces the list, with the rows read before an unreadable one; a reply
    // without statuses leaves it as it was.
    TWorkStatusList statuses;
    const auto replace = [&] {
      if (result.GetResponseCode() == kResponseSuccess) AWorkStatusList = std::move(statuses);
    };
    std::optional<codec::TSkippedRows> skipped;
    try {
      skipped = rows.ReadInto(*this,
                              reply ? &reply.value() : nullptr,
                              endpoint::kWorkStatus,
                              result,
                              statuses);
    } catch (const EJsonError&) {
      replace();
      throw;
    }
    replace();
    if (skipped) codec::AddSkippedRowEntries(result, endpoint::kWorkStatus, *skipped);
  } catch (const EJsonError& e) {
    result.AddResponse(400, "Arbeiðs status", e.what());
  }
  return result;
}

// ---- Server half -------------------------------------------------------------------------------

std::string TApiWork::ConvertProjectHeadersToJSONArray(const TWorkHeaderList& AProjectHeaders,
                                                       std::int32_t LastHeaderID) const {
  // The last ID is taken from the caller and not worked out from the list. The terminal's paged
  // fetch reads it as "LastRecord" from the page that the decoder hands out.
  return EncodeJSONResultWithLastRecord(endpoint::kWorkHeaders,
                                        codec::ItemArray(kWorkHeaderObject, AProjectHeaders),
                                        LastHeaderID);
}

TWorkHeaderParams TApiWork::GetWorkHeaderParamsFromJSON(std::string_view ARequest) const {
  TWorkHeaderParams params;
  // The callback fills one shared record, so conditions sent as separate elements add up:
  // [{"ID":7},{"WorkStatus":2}] with their operators sets both WorkID and WorkStatus.
  codec::ForEachParam(*this, ARequest, endpoint::kWorkHeaders, [&](const TJSONValue& AElement) {
    GetKeyedParamFieldFromJSON(AElement, "WorkTypeID", params.WorkTypeID);
    GetKeyedParamFieldFromJSON(AElement, "ID", params.WorkID);
    GetKeyedParamFieldFromJSON(AElement, "WorkStatus", params.WorkStatus);
    GetKeyedParamFieldFromJSON(AElement, "ExternalRefID", params.ExtRefID);
    ReadDateParam(AElement, "DateFrom", params.DateFrom);
    ReadDateParam(AElement, "DateTo", params.DateTo);
    GetKeyedParamFieldFromJSON(AElement, "WorkGroupEmployee", params.CategoryEmplID);
    // Goes through the local reader, which also takes the operator from the element.
    ReadBoolParam(AElement, "FilterStartEndDate", params.FilterStartEndDate);
  });
  return params;
}

std::string TApiWork::ConvertWorkTypeListToJSON(const TWorkTypeList& AWorkTypeList) const {
  TJSONValue items = TJSONValue::array();
  for (const TWorkTypeRec& type : AWorkTypeList) {
    TJSONValue object = TJSONValue::object();
    // Fields without a value leave no key in the object, which is what the check below relies on.
    WriteFields(kWorkTypeWriter, type, object);
    // Looks at the finished object, so it tests what would really be sent. A type with ID 3 but no
    // name raises EJsonError with the text: work type without "Name".
    for (std::string_view key : kWorkTypeRequired) {
      if (!fieldmap::Has(object, key)) {
        // Leaves the whole method, so types already converted are lost too and no partial reply
        // goes out.
        throw EJsonError("work type without \"" + std::string(key) + "\"");
      }
    }
    items.push_back(std::move(object));
  }
  return EncodeJSONResult(endpoint::kWorkTypes, std::move(items));
}

TWorkTypeParams TApiWork::GetWorkTypeParamsFromJSON(std::string_view ARequest) const {
  TWorkTypeParams params;
  // Reads the keys EncodeWorkTypeRequest writes; an element with neither key is simply passed by.
  codec::ForEachParam(*this, ARequest, endpoint::kWorkTypes, [&](const TJSONValue& AElement) {
    ReadFixedCondition(AElement, "ID", params.WorkTypeID);
    ReadFixedCondition(AElement, "Status", params.Status);
  });
  return params;
}

std::string TApiWork::ConvertWorkSubGroupToJSON(const TWorkSubGroupList& AWorkSubGroupList) const {
  // No key is demanded here, unlike in the work type list: a group with an empty field is sent
  // without that key.
  return EncodeJSONResult(endpoint::kWorkSubGroups, ItemArray(kSubGroupWriter, AWorkSubGroupList));
}

TMainAndSubGroupParams TApiWork::GetWorkSubGroupParamsFromJSON(std::string_view ARequest) const {
  TMainAndSubGroupParams params;
  // The five keys must stay the same as those in EncodeWorkSubGroupRequest, since a key spelled
  // differently would not be found and its condition would be missing from the result.
  codec::ForEachParam(*this, ARequest, endpoint::kWorkSubGroups, [&](const TJSONValue& AElement) {
    ReadFixedCondition(AElement, "WorkType", params.WorkType);
    ReadFixedCondition(AElement, "WorkNo", params.WorkNo);
    ReadFixedCondition(AElement, "ParentGroupID", params.ParentGroup);
    ReadFixedCondition(AElement, "WorkGroupEmployee", params.CategoryEmplID);
    ReadFixedCondition(AElement, "FilterStartEndDate", params.FilterStartEndDate);
  });
  return params;
}

std::string TApiWork::ConvertWorkerGroupToJSON(const TWorkerGroupList& AWorkGroupList) const {
  return EncodeJSONResult(endpoint::kWorkGroups, ItemArray(kWorkerGroupWriter, AWorkGroupList));
}

std::string TApiWork::ConvertWorkerGroupLinesToJSON(
    const TWorkerGroupLines& AWorkGroupLines) const {
  // The same member name as the group list.
  return EncodeJSONResult(endpoint::kWorkGroups,
                          ItemArray(kWorkerGroupLineWriter, AWorkGroupLines));
}

TWorkerGroupParams TApiWork::GetWorkerGroupParamsFromJSON(std::string_view ARequest) const {
  TWorkerGroupParams params;
  codec::ForEachParam(*this, ARequest, endpoint::kWorkGroups, [&](const TJSONValue& AElement) {
    // Uses the local reader because the field is 32 bits wide while the wire allows 16.
    ReadGroupIDParam(AElement, "ID", params.ID);
  });
  return params;
}

TWorkGroupLineParams TApiWork::GetWorkerGroupLinesParamsFromJSON(std::string_view ARequest) const {
  TWorkGroupLineParams params;
  // Both worker group readers look under the same endpoint name, so the keys alone tell the
  // requests apart: "GroupID" picks the lines of a group, "ID" a group itself.
  codec::ForEachParam(*this, ARequest, endpoint::kWorkGroups, [&](const TJSONValue& AElement) {
    ReadGroupIDParam(AElement, "GroupID", params.WorkGroupID);
    ReadFixedCondition(AElement, "EmplID", params.EmplID);
  });
  return params;
}

std::string TApiWork::ConvertWorkStatusListToJSON(const TWorkStatusList& AWorkStatusList) const {
  // Uses the writer table, as the reply table has no way to write the update status.
  return EncodeJSONResult(endpoint::kWorkStatus, ItemArray(kWorkStatusWriter, AWorkStatusList));
}

TWorkStatusListParams TApiWork::GetWorkStatusParamsFromJSON(std::string_view ARequest) const {
  TWorkStatusListParams params;
  codec::ForEachParam(*this, ARequest, endpoint::kWorkStatus, [&](const TJSONValue& AElement) {
    // The key is the language condition of EncodeWorkStatusListRequest, not a label to search for.
    GetKeyedParamFieldFromJSON(AElement, "LocalLabel", params.Language);
  });
  return params;
}

}  // namespace tidora
