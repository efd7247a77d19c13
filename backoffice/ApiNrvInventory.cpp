// Items, item units and item groups: both halves.

#include "backoffice/ApiNrvInventory.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "backoffice/Endpoints.h"
#include "common/FieldMap.h"
#include "common/JsonHelper.h"
#include "common/ParamField.h"
#include "common/Response.h"
#include "server/CodecSupport.h"

namespace tidora {
namespace {

// ---- Key tables --------------------------------------------------------------------------------

constexpr auto kItemReply =
    FieldTable<TItemRec>(Field("ItemID", &TItemRec::ItemID),
                         Field("InternalItemNo", &TItemRec::InternalItemNo),
                         Field("ItemName", &TItemRec::ItemName),
                         Field("NetPrice", &TItemRec::NetPrice),
                         Field("CostPrice", &TItemRec::CostPrice),
                         Field("SalesPrice", &TItemRec::SalesPrice),
                         Field("UnitID", &TItemRec::UnitID),
                         Field("UnitTypeID", &TItemRec::UnitTypeID_),
                         Field("VatCode", &TItemRec::VatCode),
                         Field("VatTariff", &TItemRec::VatTariff_),
                         Field("MainGroup", &TItemRec::MainGroup),
                         Field("SubGroup", &TItemRec::SubGroup),
                         Field("NegativQty", &TItemRec::NegativQty),
                         Field("ClosedForDiscount", &TItemRec::ClosedForDiscount),
                         Field("Status", &TItemRec::Status),
                         Field("DataAreaID", &TItemRec::DataAreaID));

// The barcode goes last, and only with the post.
constexpr auto kItemPost = FieldTable<TItemRec>(Field("ItemID", &TItemRec::ItemID),
                                                Field("InternalItemNo", &TItemRec::InternalItemNo),
                                                Field("ItemName", &TItemRec::ItemName),
                                                Field("NetPrice", &TItemRec::NetPrice),
                                                Field("CostPrice", &TItemRec::CostPrice),
                                                Field("SalesPrice", &TItemRec::SalesPrice),
                                                Field("UnitID", &TItemRec::UnitID),
                                                Field("VatCode", &TItemRec::VatCode),
                                                Field("MainGroup", &TItemRec::MainGroup),
                                                Field("SubGroup", &TItemRec::SubGroup),
                                                Field("Status", &TItemRec::Status),
                                                Field("Barcode", &TItemRec::BarCode_));

// The server's list: neither "VatTariff" nor "Barcode".
constexpr auto kItemResult =
    FieldTable<TItemRec>(Field("ItemID", &TItemRec::ItemID),
                         Field("InternalItemNo", &TItemRec::InternalItemNo),
                         Field("ItemName", &TItemRec::ItemName),
                         Field("NetPrice", &TItemRec::NetPrice),
                         Field("CostPrice", &TItemRec::CostPrice),
                         Field("SalesPrice", &TItemRec::SalesPrice),
                         Field("UnitID", &TItemRec::UnitID),
                         Field("UnitTypeID", &TItemRec::UnitTypeID_),
                         Field("VatCode", &TItemRec::VatCode),
                         Field("MainGroup", &TItemRec::MainGroup),
                         Field("SubGroup", &TItemRec::SubGroup),
                         Field("NegativQty", &TItemRec::NegativQty),
                         Field("ClosedForDiscount", &TItemRec::ClosedForDiscount),
                         Field("Status", &TItemRec::Status),
                         Field("DataAreaID", &TItemRec::DataAreaID));

// The server's reader of a posted item.
constexpr auto kItemPosted =
    FieldTable<TItemRec>(Field("ItemID", &TItemRec::ItemID),
                         Field("InternalItemNo", &TItemRec::InternalItemNo),
                         Field("ItemName", &TItemRec::ItemName),
                         Field("NetPrice", &TItemRec::NetPrice),
                         Field("CostPrice", &TItemRec::CostPrice),
                         Field("SalesPrice", &TItemRec::SalesPrice),
                         Field("UnitID", &TItemRec::UnitID),
                         Field("VatCode", &TItemRec::VatCode),
                         Field("MainGroup", &TItemRec::MainGroup),
                         Field("SubGroup", &TItemRec::SubGroup),
                         Field("Status", &TItemRec::Status));

// Client side of the unit list, read through DecodeAppendedList. It names the same five keys as
// kUnitResult, so a key renamed in one table has to be renamed in the other or the two halves stop
// understanding each other.
constexpr auto kUnitReply = FieldTable<TItemUnit>(Field("ID", &TItemUnit::UnitID),
                                                  Field("Description", &TItemUnit::UnitDescription),
                                                  Field("UnitType", &TItemUnit::UnitType),
                                                  Field("ExtID", &TItemUnit::ExtID_),
                                                  Field("DataAreaID", &TItemUnit::DataAreaID));

// What the client sends for one unit. The data area is left out of the post, although both list
// tables carry it.
constexpr auto kUnitPost = FieldTable<TItemUnit>(Field("ID", &TItemUnit::UnitID),
                                                 Field("ExtID", &TItemUnit::ExtID_),
                                                 Field("Description", &TItemUnit::UnitDescription),
                                                 Field("UnitType", &TItemUnit::UnitType));

// Server side of the unit list; its keys have to stay equal to those of kUnitReply, which reads
// them back.
constexpr auto kUnitResult =
    FieldTable<TItemUnit>(Field("ID", &TItemUnit::UnitID),
                          Field("Description", &TItemUnit::UnitDescription),
                          Field("UnitType", &TItemUnit::UnitType),
                          Field("ExtID", &TItemUnit::ExtID_),
                          Field("DataAreaID", &TItemUnit::DataAreaID));

// Applied by ConvertJsonToItemUnit to a fresh record: members without a key here keep the values a
// new TItemUnit starts with.
constexpr auto kUnitPosted =
    FieldTable<TItemUnit>(Field("ID", &TItemUnit::UnitID),
                          Field("Description", &TItemUnit::UnitDescription),
                          Field("ExtID", &TItemUnit::ExtID_));

// One table for both directions: EncodeItemMainGroupPostAsJson writes with it and
// ConvertJsonToItemMainGroupList reads with it. A key added here therefore changes the post and
// the expected reply at once.
constexpr auto kMainGroup = FieldTable<TItemMainGroup>(Field("ID", &TItemMainGroup::ID),
                                                       Field("Name", &TItemMainGroup::Name));

// Read side of the sub groups. MainGrpID is what ties a sub group to its main group.
constexpr auto kSubGroupReply =
    FieldTable<TItemSubGroup>(Field("ID", &TItemSubGroup::ID),
                              Field("Name", &TItemSubGroup::Name),
                              Field("MainGrpID", &TItemSubGroup::MainGrpID));

// The same three keys as kSubGroupReply; only the order differs, with the main group ahead of the
// name. A new key normally belongs in both tables.
constexpr auto kSubGroupPost =
    FieldTable<TItemSubGroup>(Field("ID", &TItemSubGroup::ID),
                              Field("MainGrpID", &TItemSubGroup::MainGrpID),
                              Field("Name", &TItemSubGroup::Name));

// ---- Shared pieces -----------------------------------------------------------------------------

using codec::AddCondition;
using codec::AddPlainCondition;
using codec::ForEachParam;
using codec::ItemArray;
using codec::ItemObject;
using codec::OneItem;

// The unit and group list decoders: the status of the reply into AResult, then the rows
// appended, each into a fresh record.
template <typename TRec, typename TTable>
void DecodeAppendedList(const TApiNrvBase& ACodec,
                        std::string_view AEndPoint,
                        std::string_view AJSONString,
                        const TTable& ATable,
                        std::vector<TRec>& AList,
                        TResponseRec& AResult) {
  // Cleared before the parse, which stands outside the try block below: if the parse throws, this
  // reset is all that has happened to AResult.
  AResult.ResponseID = std::int32_t{0};
  // One reader serves both the parse and ReadInto below, so it is created first and has to live
  // until the rows are handed over.
  auto rows = codec::ReadRowsUpToFirstFailure<TRec>(ATable);
  const std::optional<TJSONValue> reply = ParseListReply(AJSONString, AEndPoint, rows);
  // Collects the status while the rows are read. It is local, so nothing of it reaches AResult
  // until takeStatus copies it.
  TResponse status;
  // The reply's own status, so that a filled list does not read as a failure; it is taken also
  // when a row cannot be read, but a success then becomes a 400 with the reason: the list is
  // not what the server sent.
  const auto takeStatus = [&] {
    // The order matters: the copy comes first and ResponseID is cleared after it, so an ID brought
    // along by the copied entry does not reach the caller. The server's verdict is in the response
    // code, not in ResponseID.
    status.GetLastResponseRec(AResult);
    AResult.ResponseID = std::int32_t{0};
  };
  // Declared outside the try block because the check for a missing item array comes after it.
  bool found = false;
  try {
    // A reply that did not parse is passed on as a null pointer instead of being skipped, so that
    // status is filled for that case too. Only the presence of the returned value is used: it
    // tells whether an item array was found.
    found = rows.ReadInto(ACodec, reply ? &reply.value() : nullptr, AEndPoint, status, AList)
                .has_value();
  } catch (const EJsonError& e) {
    // Has to run before the code is adjusted, because it overwrites AResult and would wipe out a
    // 400 set earlier.
    takeStatus();
    // Only a success is turned round. A status of 200 becomes 400 with the text of the exception,
    // while a 900 from the server keeps its own code and message, which say more than the row
    // error.
    if (AResult.GetResponseCode() < 300) {
      AResult.SetResponseCode(kResponseBadRequest);
      AResult.SetResponseMessage(std::string(e.what()));
    }
    // Rethrown as it came. AResult is a reference, so a caller that passed its own record can
    // still read the status; with the overloads that return the result, the exception is all the
    // caller gets.
    throw;
  } catch (...) {
    // Exceptions other than EJsonError leave the code as the server sent it, so a 200 can stand in
    // AResult here. The exception, not the code, tells the caller that the list is incomplete.
    takeStatus();
    throw;
  }
  // The normal path. It also has to precede the two exits below, since both rely on AResult being
  // filled.
  takeStatus();
  // Text that is not JSON ends without an exception; the caller learns of it from the status
  // alone.
  if (!reply) return;
  // JSON without the item array does throw. An error reply that brings no array ends here too,
  // with its own code already in AResult, so a caller that wants the server's reason has to look
  // there after catching.
  if (!found) {
    throw EJsonError(std::string("the reply holds no \"") + std::string(AEndPoint) +
                     "\" item array");
  }
}

// The posted object under "Items"; ARead runs only when there is one.
template <typename F>
void WithPostedObject(const TApiNrvBase& ACodec,
                      std::string_view AEndPoint,
                      std::string_view ARequest,
                      F&& ARead) {
  // Held in a local for the whole call, because ARead works on a value found in it. ARead should
  // copy what it needs and keep no reference to the object.
  const std::optional<TJSONValue> request = ParseJson(ARequest);
  if (!request) return;
  // Required by FindItemsValue, but its status goes no further: the callers learn of a missing
  // object only by getting an untouched record back.
  TResponseRec found;
  const TJSONValue* items = nullptr;
  ACodec.FindItemsValue(request.value(), AEndPoint, found, items);
  // An array under "Items", the form the group posts use, is passed over just like a missing
  // value. Only the bare object written by the item and unit posts reaches ARead.
  if (items != nullptr && items->is_object()) ARead(*items);
}

}  // namespace

// ---- Requests and posts ------------------------------------------------------------------------

std::string TApiInventory::EncodeItemsRequest(std::string_view AEndPoint,
                                              const TItemParams& AParams) const {
  // The status before the data area, unlike the record's order.
  TJSONValue params = TJSONValue::array();
  // The accessor picks the type the value has in the JSON: a number here, a text for
  // InternalItemNo and Barcode. It is an argument and thus evaluated before the call, even for a
  // parameter that was not set, so it has to cope with an empty one.
  AddPlainCondition(params, "ItemID", AParams.ItemID, AParams.ItemID.AsInteger());
  AddPlainCondition(params,
                    "InternalItemNo",
                    AParams.InternalItemID,
                    AParams.InternalItemID.AsString());
  AddPlainCondition(params, "Barcode", AParams.BarCode, AParams.BarCode.AsString());
  AddPlainCondition(params, "Status", AParams.Status, AParams.Status.AsInteger());
  // GetItemParamsFromJSONArray reads these same five keys; a condition added here has no effect on
  // that side until its key is read there as well.
  AddPlainCondition(params, "DataAreaID", AParams.DataAreaID, AParams.DataAreaID.AsSmallInt());
  return EncodeJSONRequest(AEndPoint, std::move(params));
}

// Offers both ways to name a unit, its own ID and the external one, without choosing between them.
// The choice is made in GetItemUnitParamsFromJSON, and there only within a single element.
std::string TApiInventory::EncodeItemUnitRequest(std::string_view AEndPoint,
                                                 const TItemUnitParams& AParams) const {
  TJSONValue params = TJSONValue::array();
  AddCondition(params, "ID", AParams.UnitID);
  AddCondition(params, "ExtID", AParams.ExtUnitID);
  return EncodeJSONRequest(AEndPoint, std::move(params));
}

// Joins the condition that says which item is meant with the item itself. The item goes in as a
// bare object, the form GetPostItemFromJSON accepts.
std::string TApiInventory::EncodeItemPostAsJson(std::string_view AEndPoint,
                                                const TItemParams& AParams,
                                                const TItemRec& AItem) const {
  TJSONValue params = TJSONValue::array();
  // The internal number is the only condition taken from AParams; an ItemID, barcode, status or
  // data area set there does not travel with the post.
  AddCondition(params, "InternalItemNo", AParams.InternalItemID);
  return EncodeJSONPost(AEndPoint, std::move(params), ItemObject(kItemPost, AItem));
}

// Unlike the item post, the group is wrapped by OneItem into an array of one, so WithPostedObject
// would not pick it up.
std::string TApiInventory::EncodeItemMainGroupPostAsJson(std::string_view AEndPoint,
                                                         const TItemMainGroupParams& AParams,
                                                         const TItemMainGroup& AGroup) const {
  TJSONValue params = TJSONValue::array();
  AddPlainCondition(params, "ID", AParams.ID, AParams.ID.AsInteger());
  return EncodeJSONPost(AEndPoint, std::move(params), OneItem(ItemObject(kMainGroup, AGroup)));
}

// Built like the main group post, except that the value's type is left to AddCondition where the
// main group asks for an integer.
std::string TApiInventory::EncodeItemSubGroupPostAsJson(std::string_view AEndPoint,
                                                        const TItemSubGroupParams& AParams,
                                                        const TItemSubGroup& AGroup) const {
  TJSONValue params = TJSONValue::array();
  AddCondition(params, "ID", AParams.ID);
  return EncodeJSONPost(AEndPoint, std::move(params), OneItem(ItemObject(kSubGroupPost, AGroup)));
}

std::string TApiInventory::EncodeItemUnitPostAsJSON(std::string_view AEndPoint,
                                                    const TItemUnitParams& AParams,
                                                    const TItemUnit& AUnit) const {
  // The UnitID condition is required for a unit post. Without it the caller gets an empty string,
  // not a JSON text, and has to test for that before sending; an external ID in AParams does not
  // make up for it.
  if (!AParams.UnitID.Active()) return std::string();
  TJSONValue params = TJSONValue::array();
  AddCondition(params, "ID", AParams.UnitID);
  return EncodeJSONPost(AEndPoint, std::move(params), ItemObject(kUnitPost, AUnit));
}

// ---- Reply decoders ----------------------------------------------------------------------------

TResponse TApiInventory::ConvertJsonToItemList(std::string_view AJSONString,
                                               TItemList& AItemList) const {
  TResponse result;
  // Forwards to the overload below. When that one throws, result is lost with it, so a caller that
  // needs the reply's entries after a failure should pass its own TResponse.
  ConvertJsonToItemList(AJSONString, AItemList, result);
  return result;
}

void TApiInventory::ConvertJsonToItemList(std::string_view AJSONString,
                                          TItemList& AItemList,
                                          TResponse& AResponse) const {
  // Set before anything can go wrong, so the ID does not keep a value from an earlier use of the
  // caller's object.
  AResponse.ResponseID = std::int32_t{0};
  auto rows = codec::ReadRowsUpToFirstFailure<TItemRec>(kItemReply);
  const std::optional<TJSONValue> reply = ParseListReply(AJSONString, endpoint::kItems, rows);
  // Leaves before ReadInto, unlike DecodeAppendedList, which passes a null pointer on. AResponse
  // therefore gets no entry for unparsable text, and a caller must not take the lack of an error
  // entry for a success.
  if (!reply) return;
  // Has to be set before ReadInto, which hands the rows over: with a status of 300 or more the
  // items are not to reach the list, even if the reply carries some.
  rows.AcceptRowsWhen(&codec::StatusIsSuccess);
  // The items before one without "ItemID", or before the row that ends the list, stay.
  struct TWithID {
    // A reference to the caller's list, so whatever was added before an exception is already there
    // and is not rolled back.
    TItemList& Items;
    void Append(std::vector<TItemRec>&& ARows) {
      for (const TItemRec& rec : ARows) {
        // Checked row by row as the items are stored, not for the whole batch beforehand. If the
        // third of four rows has no ItemID, the first two are in the list, and the third and
        // fourth are not.
        if (!rec.ItemID) throw EJsonError("an item of \"Items\" has no \"ItemID\"");
        Items.AddItem(rec);
      }
    }
  } withID{AItemList};
  // The returned value is dropped, so a JSON reply without an item array does not raise the error
  // that the unit and group decoders throw for it. What the caller has to go by is AResponse.
  rows.ReadInto(*this, &reply.value(), endpoint::kItems, AResponse, withID);
}

TResponseRec TApiInventory::ConvertJsonToItemUnitList(std::string_view AEndPoint,
                                                      std::string_view AJSONString,
                                                      TItemUnitList& AUnits) const {
  TResponseRec result;
  // The status set in result is gone if this throws; the overload with AResult keeps it.
  ConvertJsonToItemUnitList(AEndPoint, AJSONString, AUnits, result);
  return result;
}

// Use this form when the status matters even on failure: AResult is filled before the exception
// leaves.
void TApiInventory::ConvertJsonToItemUnitList(std::string_view AEndPoint,
                                              std::string_view AJSONString,
                                              TItemUnitList& AUnits,
                                              TResponseRec& AResult) const {
  DecodeAppendedList(*this, AEndPoint, AJSONString, kUnitReply, AUnits, AResult);
}

TResponseRec TApiInventory::ConvertJsonToItemMainGroupList(std::string_view AEndPoint,
                                                           std::string_view AJSONString,
                                                           TItemMainGroupList& AGroups) const {
  TResponseRec result;
  // Same steps and same exceptions as for the units; only the table and the record type differ.
  // The rows are added behind what AGroups already holds.
  DecodeAppendedList(*this, AEndPoint, AJSONString, kMainGroup, AGroups, result);
  return result;
}

TResponseRec TApiInventory::ConvertJsonToItemSubGroupList(std::string_view AEndPoint,
                                                          std::string_view AJSONString,
                                                          TItemSubGroupList& AGroups) const {
  TResponseRec result;
  // Reads with the reply table, not the post table. As for the main groups, an exception takes the
  // status in result with it.
  DecodeAppendedList(*this, AEndPoint, AJSONString, kSubGroupReply, AGroups, result);
  return result;
}

// ---- Server half -------------------------------------------------------------------------------

std::string TApiInventory::ConvertItemListToJSON(const TItemList& AItemList) const {
  TJSONValue items = TJSONValue::array();
  // The list is a dictionary, so the items come out in its order. The key is not written
  // separately, since kItemResult takes ItemID from the record.
  for (const auto& [id, item] : AItemList.ItemList())
    items.push_back(ItemObject(kItemResult, item));
  return EncodeJSONResult(endpoint::kItems, std::move(items));
}

std::string TApiInventory::ConvertItemUnitListToJSON(std::string_view AEndPoint,
                                                     const TItemUnitList& AUnits) const {
  // AEndPoint names the result, so it has to be the same name that the client passes to
  // ConvertJsonToItemUnitList, which looks for the items under it.
  return EncodeJSONResult(AEndPoint, ItemArray(kUnitResult, AUnits));
}

// Built by hand instead of from a field table, so each of the four keys is written for each
// record. The values come from the record, not from the dictionary key.
std::string TApiInventory::ConvertBarcodeListToJSON(const TBarcodeList& ABarcodes) const {
  TJSONValue items = TJSONValue::array();
  for (const auto& [barcode, rec] : ABarcodes) {
    TJSONValue object = TJSONValue::object();
    object["Barcode"] = rec.Barcode;
    object["ItemID"] = rec.ItemID;
    object["DateCreated"] = rec.Created.Value;  // a day count, not Unix seconds
    object["DataAreaID"] = rec.DataAreaID;
    items.push_back(std::move(object));
  }
  return EncodeJSONResult("Barcodes", std::move(items));
}

// Like the barcode list, written key by key under a fixed result name; an empty list gives an
// empty array.
std::string TApiInventory::ConvertAttachedItemsToJSON(const TAttachedItemList& AItems) const {
  TJSONValue items = TJSONValue::array();
  for (const TAttachedItem& item : AItems) {
    TJSONValue object = TJSONValue::object();
    object["ItemID"] = item.ItemID;
    object["AttachedItemID"] = item.ItemID;  // the record holds no second ID
    object["Qty"] = item.Qty;
    object["DataAreaID"] = item.DataAreaID;
    items.push_back(std::move(object));
  }
  return EncodeJSONResult("AttachedItems", std::move(items));
}

// Collects the conditions of an item request into one record. Each element is searched for all
// five keys, so it makes no difference to the reader which element carries which condition. The
// endpoint is fixed to the items, whereas the other parameter readers take it from the caller.
TItemParams TApiInventory::GetItemParamsFromJSONArray(std::string_view ARequest) const {
  TItemParams result;
  ForEachParam(*this, ARequest, endpoint::kItems, [&](const TJSONValue& AElement) {
    GetKeyedParamFieldFromJSON(AElement, "ItemID", result.ItemID);
    GetKeyedParamFieldFromJSON(AElement, "InternalItemNo", result.InternalItemID);
    GetKeyedParamFieldFromJSON(AElement, "Barcode", result.BarCode);
    GetKeyedParamFieldFromJSON(AElement, "Status", result.Status);
    GetKeyedParamFieldFromJSON(AElement, "DataAreaID", result.DataAreaID);
  });
  return result;
}

// Counterpart of the condition written by EncodeItemMainGroupPostAsJson; with no usable "Params"
// the returned record is as freshly built, and the caller has to check whether ID was set.
TItemMainGroupParams TApiInventory::GetItemMainGroupParamsFromJSON(
    std::string_view AEndPoint, std::string_view ARequest) const {
  TItemMainGroupParams result;
  ForEachParam(*this, ARequest, AEndPoint, [&](const TJSONValue& AElement) {
    GetKeyedParamFieldFromJSON(AElement, "ID", result.ID);
  });
  return result;
}

// Works like the main group reader, into the parameter type of the sub groups.
TItemSubGroupParams TApiInventory::GetItemSubGroupParamsFromJSON(std::string_view AEndPoint,
                                                                 std::string_view ARequest) const {
  TItemSubGroupParams result;
  ForEachParam(*this, ARequest, AEndPoint, [&](const TJSONValue& AElement) {
    GetKeyedParamFieldFromJSON(AElement, "ID", result.ID);
  });
  return result;
}

TItemUnitParams TApiInventory::GetItemUnitParamsFromJSON(std::string_view AEndPoint,
                                                         std::string_view ARequest) const {
  TItemUnitParams result;
  ForEachParam(*this, ARequest, AEndPoint, [&](const TJSONValue& AElement) {
    // Within one element "ID" wins: with both keys present, "ExtID" is not looked at. The test is
    // made anew for each element, so a request with "ID" in one element and "ExtID" in the next
    // sets both parameters, and the caller has to decide which one counts.
    if (fieldmap::Has(AElement, "ID")) {
      GetKeyedParamFieldFromJSON(AElement, "ID", result.UnitID);
    } else {
      GetKeyedParamFieldFromJSON(AElement, "ExtID", result.ExtUnitID);
    }
  });
  return result;
}

// Returns a plain record with no sign of whether a post was found. Text that is not JSON, a
// missing "Items" and an array under it all give the same untouched record, so the caller has to
// test a field such as ItemID.
TItemRec TApiInventory::GetPostItemFromJSON(std::string_view AEndPoint,
                                            std::string_view ARequest) const {
  TItemRec result;
  WithPostedObject(*this, AEndPoint, ARequest, [&](const TJSONValue& AItem) {
    // Only the keys of kItemPosted are taken over; other keys in the post are left aside and their
    // members stay as a new TItemRec has them.
    ReadFields(kItemPosted, AItem, result);
  });
  return result;
}

// Reads a posted unit, not a reply, in spite of the name it shares with the list decoders. As with
// the item, an untouched record is the only sign that no object was found.
TItemUnit TApiInventory::ConvertJsonToItemUnit(std::string_view AEndPoint,
                                               std::string_view ARequest) const {
  TItemUnit result;
  WithPostedObject(*this, AEndPoint, ARequest, [&](const TJSONValue& AItem) {
    ReadFields(kUnitPosted, AItem, result);
  });
  return result;
}

}  // namespace tidora
