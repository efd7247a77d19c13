// The finance-dimension reply decoder against its server half. Decode -> server half ->
// decode gives the same dimensions.

#include <cstddef>
#include <cstdint>

#include <nlohmann/json.hpp>

#include "backoffice/ApiNrvFinance.h"
#include "fuzz/FuzzSupport.h"

using namespace tidora;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::InstallSilentLogger();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* AData, std::size_t ASize) {
  const TApiFinance codec;
  fuzz::CheckServerHalfRoundTrip<TDimensionList>(
      fuzz::AsText(AData, ASize),
      [&](std::string_view AText, TDimensionList& AList) {
        codec.ConvertDimensionsAsJsonToDimensionList("Dimensions", AText, AList);
      },
      [&](const TDimensionList& AList) { return codec.ConvertDimensionToJSON(AList); });
  return 0;
}
