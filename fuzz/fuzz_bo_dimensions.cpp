// The finance-dimension reply decoder against its server half. Decode -> server half ->
// decode gives the same dimensions.

#include <cstddef>
#include <cstdint>

#include <nlohmann/json.hpp>

#include "backoffice/ApiNrvFinance.h"
#include "fuzz/FuzzSupport.h"

using namespace tidora;

TIDORA_FUZZ_TARGET(AInput) {
  const TApiFinance codec;
  fuzz::CheckServerHalfRoundTrip<TDimensionList>(
      AInput,
      [&](std::string_view AText, TDimensionList& AList) {
        codec.ConvertDimensionsAsJsonToDimensionList("Dimensions", AText, AList);
      },
      [&](const TDimensionList& AList) { return codec.ConvertDimensionToJSON(AList); });
}
