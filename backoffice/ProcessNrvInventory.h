#pragma once
// The process of the inventory: one exchange per operation, every one sent with GET. An
// exception on the way is caught: the operation writes its "[ADDRESS] ..." error line and
// returns its reply as far as it was filled.

#include <string>
#include <string_view>

#include "backoffice/ApiNrvInventory.h"
#include "common/Response.h"
#include "entity/Inventory.h"
#include "server/ProcessBase.h"

namespace tidora {

class TProcessNrvInventory : public TProcessNrvBase {
 public:
  using TProcessNrvBase::TProcessNrvBase;
  std::string_view ClassName() const override { return "TProcessNrvInventory"; }

  // Stores the reply's items in AItems, which is filled and never replaced. A reply item the
  // decoder cannot take adds a 400 "Items" entry after the status entry: the items before it
  // are stored, and the reply no longer reads as complete.
  TResponse GetItems(const TItemParams& AParams, TItemList& AItems);
  // Appends the reply's units; the result carries the reply's status.
  TResponseRec GetItemUnits(const TItemUnitParams& AParams, TItemUnitList& AUnits);
  TResponseRec PostItem(const TItemParams& AParams, const TItemRec& AItem);
  TResponseRec PostItemMainGroup(const TItemMainGroupParams& AParams, const TItemMainGroup& AGroup);
  TResponseRec PostItemSubGroup(const TItemSubGroupParams& AParams, const TItemSubGroup& AGroup);
  // With an inactive UnitID the body is empty, and it is sent all the same. "ReplyID" is kept
  // as text.
  TResponseRec PostItemUnit(const TItemUnitParams& AParams, const TItemUnit& AUnit);

 private:
  // The posts: the body from AEncode, the reply's "Response" into the result, and the fixed
  // line "[ADDRESS] AFailure" when anything fails.
  template <typename TParams, typename TRec>
  TResponseRec Post(std::string_view AEndPoint,
                    std::string (TApiInventory::*AEncode)(std::string_view,
                                                          const TParams&,
                                                          const TRec&) const,
                    const TParams& AParams,
                    const TRec& ARec,
                    std::string_view AFailure,
                    TReplyIDAs AReplyIDAs = TReplyIDAs::Integer);
};

}  // namespace tidora
