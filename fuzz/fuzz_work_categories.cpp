// ConvertJsonToWorkCategoryList never throws (false for a reply it cannot read), appends to the
// caller's list, and its worker groups survive the server half: decode ->
// ConvertWorkerGroupToJSON -> decode gives the same groups (both halves carry every field).

#include <cstddef>
#include <cstdint>

#include <nlohmann/json.hpp>

#include "fuzz/FuzzSupport.h"
#include "server/ApiWork.h"

using namespace tidora;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::InstallSilentLogger();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* AData, std::size_t ASize) {
  const TApiWork codec;
  TWorkerGroupRec sentinel;
  sentinel.ID = -7;
  fuzz::CheckAppendingRoundTrip<TWorkerGroupList>(
      fuzz::AsText(AData, ASize),
      sentinel,
      [&codec](std::string_view AText, TWorkerGroupList& AList) {
        return codec.ConvertJsonToWorkCategoryList(AText, AList);
      },
      [&codec](const TWorkerGroupList& AList) { return codec.ConvertWorkerGroupToJSON(AList); });
  return 0;
}
