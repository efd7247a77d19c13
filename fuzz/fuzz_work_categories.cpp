// ConvertJsonToWorkCategoryList never throws (false for a reply it cannot read), appends to the
// caller's list, and its worker groups survive the server half: decode ->
// ConvertWorkerGroupToJSON -> decode gives the same groups (both halves carry every field).

#include <cstddef>
#include <cstdint>

#include <nlohmann/json.hpp>

#include "fuzz/FuzzSupport.h"
#include "server/ApiWork.h"

using namespace tidora;

TIDORA_FUZZ_TARGET(AInput) {
  const TApiWork codec;
  TWorkerGroupRec sentinel;
  sentinel.ID = -7;
  fuzz::CheckAppendingRoundTrip<TWorkerGroupList>(
      AInput,
      sentinel,
      [&codec](std::string_view AText, TWorkerGroupList& AList) {
        return codec.ConvertJsonToWorkCategoryList(AText, AList);
      },
      [&codec](const TWorkerGroupList& AList) { return codec.ConvertWorkerGroupToJSON(AList); });
}
