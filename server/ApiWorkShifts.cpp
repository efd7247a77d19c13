// The shift-template, shift-employee and used-item messages of the work codec, and the
// invoice command; both halves.

#include <optional>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "common/FieldMap.h"
#include "common/JsonHelper.h"
#include "common/ParamField.h"
#include "server/ApiWork.h"
#include "server/CodecSupport.h"
#include "server/Endpoints.h"

namespace tidora {
namespace {

// Heads the 400 entry of both shift lists, templates and employees alike, so the header alone does
// not tell the caller which of the two failed to decode.
constexpr std::string_view kShiftsHeader = "Vaktir";
constexpr std::string_view kUsedItemsHeader = "Brúktar vørur";

// ---- Shift templates -----------------------------------------------------------------------

// The shift-template item of the reply, of the post and of the server's list alike: every key
// read always; times of day are raw day fractions.
constexpr auto kShiftTemplate =
    FieldTable<TShiftTemplate>(Field("ID", &TShiftTemplate::ID),
                               Field("ScheduledStart", &TShiftTemplate::StartWork),
                               Field("ScheduledEnd", &TShiftTemplate::EndWork),
                               Field("LoginFrom", &TShiftTemplate::LoginFrom),
                               Field("ShiftLevel", &TShiftTemplate::ShiftWorkLevel),
                               Field("DataAreaID", &TShiftTemplate::DataAreaID));

// ---- Shift employees -----------------------------------------------------------------------

constexpr auto kShiftEmplReply =
    FieldTable<TShiftTemplEmployee>(Field("RecID", &TShiftTemplEmployee::RecID),
                                    Field("TemplateID", &TShiftTemplEmployee::TemplateID),
                                    Field("EmplID", &TShiftTemplEmployee::EmplID),
                                    Field("EmployeeName", &TShiftTemplEmployee::EmplName_),
                                    Field("DataAreaID", &TShiftTemplEmployee::DataAreaID));

// The post item: the name is the server's, never posted.
constexpr auto kShiftEmplPost =
    FieldTable<TShiftTemplEmployee>(Field("RecID", &TShiftTemplEmployee::RecID),
                                    Field("TemplateID", &TShiftTemplEmployee::TemplateID),
                                    Field("EmplID", &TShiftTemplEmployee::EmplID),
                                    Field("DataAreaID", &TShiftTemplEmployee::DataAreaID));

// The server's list element.
constexpr auto kShiftEmplResult =
    FieldTable<TShiftTemplEmployee>(Field("RecID", &TShiftTemplEmployee::RecID),
                                    Field("TemplateID", &TShiftTemplEmployee::TemplateID),
                                    Field("EmplID", &TShiftTemplEmployee::EmplID),
                                    Field("EmployeeName", &TShiftTemplEmployee::EmplName_),
                                    Field("DataAreaID", &TShiftTemplEmployee::DataAreaID));

// ---- Used items ----------------------------------------------------------------------------

// The status name is matched without regard to case, as every reply status is.
void ReadUsedItemStatus(const TJSONValue& AItem, std::string_view AKey, TUsedItemLine& ARec) {
  // Handed to the reply table as a Special entry because the status needs the base class's own
  // reader. kUsedItemObject, which only writes, gets by with a plain Field for the same key.
  TApiNrvBase::ReadNullableUpdateStatus(AItem, AKey, ARec.UpdateStatus);
}

// Reply item. "ItnernalItemNo" is the server's own spelling.
constexpr auto kUsedItemReply =
    FieldTable<TUsedItemLine>(Field("ItemName", &TUsedItemLine::ItemName),
                              Field("UnitName", &TUsedItemLine::ItemUnit),
                              Field("DataAreaID", &TUsedItemLine::DataAreaID),
                              Field("Qty", &TUsedItemLine::Qty),
                              Field("Amount", &TUsedItemLine::Amount),
                              Special<TUsedItemLine>("UpdateStatus", nullptr, &ReadUsedItemStatus),
                              Field("WorkType", &TUsedItemLine::WorkType),
                              Field("LineID", &TUsedItemLine::LineID),
                              Field("ItemID", &TUsedItemLine::ItemID),
                              Field("ItnernalItemNo", &TUsedItemLine::InternalItemID),
                              Field("WorkNo", &TUsedItemLine::WorkNo),
                              Field("EmplID", &TUsedItemLine::EmplID),
                              Field("Barcode", &TUsedItemLine::Barcode),
                              Field("TimeStamp", &TUsedItemLine::TimeStamp),
                              Field("InvoicedQty", &TUsedItemLine::InvoicedQty_));

// The used-item object: the item of the post and the element of the server's list.
constexpr auto kUsedItemObject =
    FieldTable<TUsedItemLine>(Field("ItemName", &TUsedItemLine::ItemName),
                              Field("UnitName", &TUsedItemLine::ItemUnit),
                              Field("UpdateStatus", &TUsedItemLine::UpdateStatus),
                              Field("WorkType", &TUsedItemLine::WorkType),
                              Field("WorkNo", &TUsedItemLine::WorkNo),
                              Field("LineID", &TUsedItemLine::LineID),
                              Field("EmplID", &TUsedItemLine::EmplID),
                              Field("ItemID", &TUsedItemLine::ItemID),
                              Field("ItnernalItemNo", &TUsedItemLine::InternalItemID),
                              Field("Barcode", &TUsedItemLine::Barcode),
                              Field("Qty", &TUsedItemLine::Qty),
                              Field("Amount", &TUsedItemLine::Amount),
                              Field("TimeStamp", &TUsedItemLine::TimeStamp),
                              Field("InvoicedQty", &TUsedItemLine::InvoicedQty_),
                              Field("DataAreaID", &TUsedItemLine::DataAreaID));

// ---- Shared pieces -------------------------------------------------------------------------

using codec::AddCondition;
using codec::ForEachParam;
using codec::ItemArray;
using codec::ItemObject;
using codec::OneItem;

// The used-item conditions carry their value as a plain number: 0 when the active parameter
// has none (AsJsonObject would write null).
using codec::AddPlainCondition;

// The list decoders' common frame: parse once, take the Items array, and only when it has
// rows replace AList with them. Every item is read into a fresh record, so a key the item
// lacks means no value there, never the value of the item before it. A reader that fails
// ends the decoding with a 400 entry under AHeader; the rows read before it stay.
template <typename TRec, typename TTable>
TResponse DecodeList(const TApiNrvBase& ACodec,
                     std::string_view AEndPoint,
                     std::string_view AJSONString,
                     const TTable& ATable,
                     std::vector<TRec>& AList,
                     std::string_view AHeader) {
  // Declared outside the try so that entries added before a failure survive it: the catch block
  // appends its 400 entry to them instead of starting a new response.
  TResponse result;
  try {
    // Reading stops at the first item that fails; nothing is skipped as the clocking decoders do.
    // With five items of which the third is unreadable, items one and two end up in AList and
    // items four and five are not read.
    auto rows = codec::ReadRowsUpToFirstFailure<TRec>(ATable);
    // The reader is built first because the parse takes it as an argument, and the same reader
    // must then go to ReadInto. AList is not involved yet, so a reply that fails here leaves the
    // caller's list as it was.
    const std::optional<TJSONValue> reply = ParseListReply(AJSONString, AEndPoint, rows);
    // The pointer reaches into the local reply, which therefore has to outlive this call. An empty
    // optional goes on as null. The return value is dropped: what the read has to report reaches
    // the caller through result.
    rows.ReadInto(ACodec,
                  reply ? &reply.value() : nullptr,
                  AEndPoint,
                  result,
                  AList,
                  codec::TListUpdate::ReplaceWhenRows);
  } catch (const EJsonError& e) {
    // Only EJsonError becomes an entry; an exception of another type leaves through the calling
    // ConvertJSONTo method. The clocking decoders differ here, as they catch std::exception.
    result.AddResponse(kResponseBadRequest, AHeader, e.what());
  }
  return result;
}

}  // namespace

// ---- Shift templates -----------------------------------------------------------------------

std::string TApiWork::EncodeShiftTemplatesRequest(std::string_view ATableName,
                                                  const TShiftTemplateParams& AParams) const {
  // The conditions form an array with an object for each parameter. GetShiftTemplateParamsFromJSON
  // reads them back on the server by the same key, so "ID" has to change in both places together.
  TJSONValue params = TJSONValue::array();
  AddCondition(params, "ID", AParams.ID);
  return EncodeJSONRequest(ATableName, std::move(params));
}

// AEndPoint must name the endpoint the reply was made for, since it is used both to parse the
// reply and to find its items. An empty result leaves AShiftTemplateList with its earlier rows, so
// a caller who reuses a list has to clear it first if old rows would mislead.
TResponse TApiWork::ConvertJSONToShiftTemplateList(std::string_view AEndPoint,
                                                   std::string_view AJSONString,
                                                   TShiftTemplateList& AShiftTemplateList) const {
  return DecodeList(*this,
                    AEndPoint,
                    AJSONString,
                    kShiftTemplate,
                    AShiftTemplateList,
                    kShiftsHeader);
}

// The parameters and the record travel side by side: AParams supplies the condition, AItem the
// data. Nothing here checks that AParams.ID and AItem.ID agree, so that is up to the caller.
std::string TApiWork::EncodeShiftTemplatePost(std::string_view ATableName,
                                              const TShiftTemplateParams& AParams,
                                              const TShiftTemplate& AItem) const {
  // "Params" is an array in this post, whereas the clocking posts send an empty object there.
  TJSONValue params = TJSONValue::array();
  AddCondition(params, "ID", AParams.ID);
  return EncodeJSONPost(ATableName,
                        std::move(params),
                        OneItem(ConvertShiftTemplateToJSONObject(AItem)));
}

TJSONValue TApiWork::ConvertShiftTemplateToJSONObject(const TShiftTemplate& AItem) const {
  // One table serves reading and writing, so a field added to kShiftTemplate appears at once in
  // the post and in the server's list, and is expected in the reply.
  return ItemObject(kShiftTemplate, AItem);
}

// ---- Shift employees -----------------------------------------------------------------------

std::string TApiWork::EncodeShiftTemplEmplRequest(std::string_view ATableName,
                                                  const TShiftTemplEmployeeParams& AParams) const {
  // Three separate conditions, one per key, which GetShiftTempEmplParamsFromJSON collects again
  // into one parameter record.
  TJSONValue params = TJSONValue::array();
  AddCondition(params, "RecID", AParams.RecID);
  AddCondition(params, "EmplID", AParams.EmplID);
  AddCondition(params, "TemplateID", AParams.TemplateID);
  return EncodeJSONRequest(ATableName, std::move(params));
}

// Works as the shift-template decoder does, but through kShiftEmplReply, which also fills
// EmplName_. That name is for display on the client: it is lost when the record is posted back.
TResponse TApiWork::ConvertJSONToShiftTemplEmplList(
    std::string_view AEndPoint,
    std::string_view AJSONString,
    TShiftTemplEmployeeList& AShiftTemplEmplList) const {
  return DecodeList(*this,
                    AEndPoint,
                    AJSONString,
                    kShiftEmplReply,
                    AShiftTemplEmplList,
                    kShiftsHeader);
}

std::string TApiWork::EncodeShiftTemplEmployeePost(std::string_view ATableName,
                                                   const TShiftTemplEmployeeParams& AParams,
                                                   const TShiftTemplEmployee& AItem) const {
  // Only RecID goes along as a condition. EmplID and TemplateID set in AParams are not sent by
  // this post; the item carries its own values for them.
  TJSONValue params = TJSONValue::array();
  AddCondition(params, "RecID", AParams.RecID);
  return EncodeJSONPost(ATableName,
                        std::move(params),
                        OneItem(ConvertShiftTemplEmployeeToJSONObject(AItem)));
}

TJSONValue TApiWork::ConvertShiftTemplEmployeeToJSONObject(const TShiftTemplEmployee& AItem) const {
  // Uses the post table, not kShiftEmplResult. Swapping the two would send "EmployeeName" to the
  // server.
  return ItemObject(kShiftEmplPost, AItem);
}

// ---- Used items ----------------------------------------------------------------------------

std::string TApiWork::EncodeUsedItemsRequest(std::string_view ATableName,
                                             const TUsedItemsParams& AParams) const {
  TJSONValue params = TJSONValue::array();
  // The parameter is passed together with its value because the value is already reduced to a
  // number. Both arguments are evaluated before the call, so the conversion runs even for a
  // parameter that is not active. LineID is not sent in this request; only the post sends it.
  AddPlainCondition(params, "WorkType", AParams.WorkType, AParams.WorkType.AsSmallInt());
  AddPlainCondition(params, "WorkNo", AParams.WorkNo, AParams.WorkNo.AsInteger());
  return EncodeJSONRequest(ATableName, std::move(params));
}

// Takes no endpoint, unlike the shift decoders: used items are read under endpoint::kUsedItems,
// the same name the server half writes them under.
TResponse TApiWork::ConvertJSONToUsedITemsList(std::string_view AJSONString,
                                               TUsedItemList& AUsedItemsList) const {
  return DecodeList(*this,
                    endpoint::kUsedItems,
                    AJSONString,
                    kUsedItemReply,
                    AUsedItemsList,
                    kUsedItemsHeader);
}

std::string TApiWork::EncodeUsedItemPost(std::string_view ATableName,
                                         const TUsedItemsParams& AParams,
                                         const TUsedItemLine& AUSedItem) const {
  // Three conditions here against two in the request, LineID coming first. They describe the line
  // by AParams, while the line's own LineID, WorkType and WorkNo go in the item as well.
  TJSONValue params = TJSONValue::array();
  AddPlainCondition(params, "LineID", AParams.LineID, AParams.LineID.AsInteger());
  AddPlainCondition(params, "WorkType", AParams.WorkType, AParams.WorkType.AsSmallInt());
  AddPlainCondition(params, "WorkNo", AParams.WorkNo, AParams.WorkNo.AsInteger());
  return EncodeJSONPost(ATableName,
                        std::move(params),
                        OneItem(ConvertUsedItemsLineToJSONObject(AUSedItem)));
}

// The same table builds the elements of the server's list, so a key changed for the post changes
// that list too, and kUsedItemReply must then follow or the client reads no value for it.
TJSONValue TApiWork::ConvertUsedItemsLineToJSONObject(const TUsedItemLine& UsedItemLine) const {
  return ItemObject(kUsedItemObject, UsedItemLine);
}

// ---- The invoice command -------------------------------------------------------------------

std::string TApiWork::EncodeCreateInvoiceFromWorkCmd(std::string_view JSONCommand,
                                                     const TWorkHeaderParams& AParams) const {
  // The work is named by "ID" and "WorkTypeID" here, while the used-item messages call the same
  // kind of values "WorkNo" and "WorkType"; the keys are not interchangeable.
  TJSONValue params = TJSONValue::array();
  AddCondition(params, "ID", AParams.WorkID);
  AddCondition(params, "WorkTypeID", AParams.WorkTypeID);
  // The command carries conditions only, no items. The array is passed by address, so it stays
  // owned by this function and is not moved from as in the requests.
  return EncodeJSONCommand(JSONCommand, &params);
}

// ---- Server half ---------------------------------------------------------------------------

std::string TApiWork::ConvertShiftsToJSON(std::string_view AEndPoint,
                                          const TShiftTemplateList& AShiftTemplateList) const {
  // Writes with the very table the client reads with, so both halves agree on the keys by
  // construction.
  return EncodeJSONResult(AEndPoint, ItemArray(kShiftTemplate, AShiftTemplateList));
}

TShiftTemplateParams TApiWork::GetShiftTemplateParamsFromJSON(std::string_view AENDPOINT,
                                                              std::string_view ARequest) const {
  // Filled by the callback through a reference capture. If the callback never runs, the default
  // parameters are returned, and the caller cannot tell that from a request sent without
  // conditions.
  TShiftTemplateParams params;
  ForEachParam(*this, ARequest, AENDPOINT, [&](const TJSONValue& AElement) {
    GetKeyedParamFieldFromJSON(AElement, "ID", params.ID);
  });
  return params;
}

std::string TApiWork::ConvertShiftTempEmplToJSON(
    std::string_view AEndPoint, const TShiftTemplEmployeeList& AShiftTempEmplList) const {
  // kShiftEmplResult and kShiftEmplReply are separate tables with the same keys. A key renamed in
  // one has to be renamed in the other.
  return EncodeJSONResult(AEndPoint, ItemArray(kShiftEmplResult, AShiftTempEmplList));
}

TShiftTemplEmployeeParams TApiWork::GetShiftTempEmplParamsFromJSON(
    std::string_view AENDPOINT, std::string_view ARequest) const {
  TShiftTemplEmployeeParams params;
  // Each element is tried for all three keys, without the else-if chain of GetLoginParamsFromJSON,
  // so one element holding several keys can fill several fields. It relies on a missing key
  // leaving its field alone: given an element with RecID 5 and then one with EmplID 12, the second
  // must not clear RecID.
  ForEachParam(*this, ARequest, AENDPOINT, [&](const TJSONValue& AElement) {
    GetKeyedParamFieldFromJSON(AElement, "RecID", params.RecID);
    GetKeyedParamFieldFromJSON(AElement, "EmplID", params.EmplID);
    GetKeyedParamFieldFromJSON(AElement, "TemplateID", params.TemplateID);
  });
  return params;
}

// The status leaves through a plain Field and comes back on the client through ReadUsedItemStatus,
// so a change to how it is written must be checked against that reader.
std::string TApiWork::ConvertUsedItemsLinesToJSON(const TUsedItemList& AUsedItemsList) const {
  return EncodeJSONResult(endpoint::kUsedItems, ItemArray(kUsedItemObject, AUsedItemsList));
}

TUsedItemsParams TApiWork::GetUsedItemsParamsFromJSON(std::string_view ARequest) const {
  TUsedItemsParams params;
  // Accepts LineID although EncodeUsedItemsRequest does not send it; EncodeUsedItemPost writes the
  // same three keys.
  ForEachParam(*this, ARequest, endpoint::kUsedItems, [&](const TJSONValue& AElement) {
    GetKeyedParamFieldFromJSON(AElement, "LineID", params.LineID);
    GetKeyedParamFieldFromJSON(AElement, "WorkType", params.WorkType);
    GetKeyedParamFieldFromJSON(AElement, "WorkNo", params.WorkNo);
  });
  return params;
}

}  // namespace tidora
