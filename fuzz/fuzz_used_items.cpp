// ConvertJSONToUsedITemsList never throws; a reply with rows replaces the caller's list, any
// other leaves it as it was; and the rows survive the server half: decode ->
// ConvertUsedItemsLinesToJSON -> decode gives the same rows (both halves carry every field;
// amounts keep four decimals, so a second read changes nothing).

#include <cstddef>
#include <cstdint>

#include <nlohmann/json.hpp>

#include "fuzz/FuzzSupport.h"
#include "server/ApiWork.h"

using namespace tidora;

TIDORA_FUZZ_TARGET(AInput) {
  const TApiWork codec;
  TUsedItemLine sentinel;
  sentinel.LineID = -7;

  TUsedItemList first{sentinel};
  TResponse reply = codec.ConvertJSONToUsedITemsList(AInput, first);
  FUZZ_REQUIRE(reply.Count() >= 1, "every reply leaves a status entry");
  if (reply.GetEntries().front().ResponseCode != kResponseSuccess) {
    FUZZ_REQUIRE(first.size() == 1 && first.front() == sentinel,
                 "a reply without rows leaves the caller's list as it was");
    return;
  }
  const std::string written = codec.ConvertUsedItemsLinesToJSON(first);
  TUsedItemList again;
  codec.ConvertJSONToUsedITemsList(written, again);
  FUZZ_REQUIRE(again == first, "a row read, written by the server half and read again is the same");
}
