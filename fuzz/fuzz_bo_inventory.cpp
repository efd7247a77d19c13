// The inventory reply decoders against their server half, each on the same input: items and
// units. Decode -> server half -> decode gives the same records.

#include <cstddef>
#include <cstdint>

#include <nlohmann/json.hpp>

#include "backoffice/ApiNrvInventory.h"
#include "fuzz/FuzzSupport.h"

using namespace tidora;

TIDORA_FUZZ_TARGET(reply) {
  const TApiInventory codec;
  fuzz::CheckServerHalfRoundTrip<TItemList>(
      reply,
      [&](std::string_view AText, TItemList& AList) { codec.ConvertJsonToItemList(AText, AList); },
      [&](const TItemList& AList) { return codec.ConvertItemListToJSON(AList); });
  fuzz::CheckServerHalfRoundTrip<TItemUnitList>(
      reply,
      [&](std::string_view AText, TItemUnitList& AList) {
        codec.ConvertJsonToItemUnitList("ItemUnits", AText, AList);
      },
      [&](const TItemUnitList& AList) {
        return codec.ConvertItemUnitListToJSON("ItemUnits", AList);
      });
}
