/*
 * Files items under their ID, checking for one first so that a refusal changes nothing.
 */
#include "entity/Inventory.h"

#include <stdexcept>

namespace tidora {

void TItemList::AddItem(const TItemRec& AItem) {
  if (!AItem.ItemID.has_value())
    throw std::invalid_argument("an item without an ItemID cannot be stored");
  FItemList.insert_or_assign(AItem.ItemID.value(), AItem);
}

}  // namespace tidora
