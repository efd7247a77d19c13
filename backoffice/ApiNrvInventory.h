#pragma once
// The codec of the inventory: items ("Items"), item units ("ItemUnits"), item main and sub
// groups ("ItemMainGroups", "ItemSubGroups"), both halves.
//
// An item post and a unit post carry one object under "Items"; the group posts an array of one
// object. The list decoders read every item into a fresh record. A reply value of the wrong
// type throws EJsonError; what was decoded before it stays with the caller.

#include <string>
#include <string_view>

#include "common/Response.h"
#include "entity/Inventory.h"
#include "server/ApiNrvBase.h"

namespace tidora {

class TApiInventory : public TApiNrvBase {
 public:
  using TApiNrvBase::TApiNrvBase;
  std::string_view ClassName() const override { return "TApiInventory"; }

  // ---- client half ----
  std::string EncodeItemsRequest(std::string_view AEndPoint, const TItemParams& AParams) const;
  std::string EncodeItemUnitRequest(std::string_view AEndPoint,
                                    const TItemUnitParams& AParams) const;
  std::string EncodeItemPostAsJson(std::string_view AEndPoint,
                                   const TItemParams& AParams,
                                   const TItemRec& AItem) const;
  std::string EncodeItemMainGroupPostAsJson(std::string_view AEndPoint,
                                            const TItemMainGroupParams& AParams,
                                            const TItemMainGroup& AGroup) const;
  std::string EncodeItemSubGroupPostAsJson(std::string_view AEndPoint,
                                           const TItemSubGroupParams& AParams,
                                           const TItemSubGroup& AGroup) const;
  // The empty text when the UnitID parameter is not active.
  std::string EncodeItemUnitPostAsJSON(std::string_view AEndPoint,
                                       const TItemUnitParams& AParams,
                                       const TItemUnit& AUnit) const;

  // Stores the items of an "Items" reply under their IDs. A reply that is not JSON adds no
  // entry; a status of 300 or more leaves the list alone; an item without "ItemID" throws
  // EJsonError, the items before it stored.
  TResponse ConvertJsonToItemList(std::string_view AJSONString, TItemList& AItemList) const;
  // The same into the caller's reply, which keeps its entries when the decoding throws.
  void ConvertJsonToItemList(std::string_view AJSONString,
                             TItemList& AItemList,
                             TResponse& AResponse) const;

  // Append the reply's rows. The result carries the reply's status (200 with rows, 400 when
  // it has none or is not JSON, a "Response" code) and ResponseID 0. A JSON reply without an
  // item array, or with a row that cannot be read, throws EJsonError after the status is set;
  // for the unreadable row a success status becomes 400 with the reason.
  TResponseRec ConvertJsonToItemUnitList(std::string_view AEndPoint,
                                         std::string_view AJSONString,
                                         TItemUnitList& AUnits) const;
  void ConvertJsonToItemUnitList(std::string_view AEndPoint,
                                 std::string_view AJSONString,
                                 TItemUnitList& AUnits,
                                 TResponseRec& AResult) const;
  TResponseRec ConvertJsonToItemMainGroupList(std::string_view AEndPoint,
                                              std::string_view AJSONString,
                                              TItemMainGroupList& AGroups) const;
  TResponseRec ConvertJsonToItemSubGroupList(std::string_view AEndPoint,
                                             std::string_view AJSONString,
                                             TItemSubGroupList& AGroups) const;

  // ---- server half ----
  std::string ConvertItemListToJSON(const TItemList& AItemList) const;
  std::string ConvertItemUnitListToJSON(std::string_view AEndPoint,
                                        const TItemUnitList& AUnits) const;
  std::string ConvertBarcodeListToJSON(const TBarcodeList& ABarcodes) const;
  std::string ConvertAttachedItemsToJSON(const TAttachedItemList& AItems) const;
  // A request that is not JSON or has no "Params" array sets nothing; a later element
  // overwrites what an earlier one set.
  TItemParams GetItemParamsFromJSONArray(std::string_view ARequest) const;
  TItemMainGroupParams GetItemMainGroupParamsFromJSON(std::string_view AEndPoint,
                                                      std::string_view ARequest) const;
  TItemSubGroupParams GetItemSubGroupParamsFromJSON(std::string_view AEndPoint,
                                                    std::string_view ARequest) const;
  TItemUnitParams GetItemUnitParamsFromJSON(std::string_view AEndPoint,
                                            std::string_view ARequest) const;
  // The object under "Items" of the post (else result) named AEndPoint; empty without one.
  TItemRec GetPostItemFromJSON(std::string_view AEndPoint, std::string_view ARequest) const;
  TItemUnit ConvertJsonToItemUnit(std::string_view AEndPoint, std::string_view ARequest) const;
};

}  // namespace tidora
