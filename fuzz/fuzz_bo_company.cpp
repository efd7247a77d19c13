// The company and app-module reply decoders against their server half, on the same input.
// Decode -> server half -> decode gives the same records.

#include <cstddef>
#include <cstdint>

#include <nlohmann/json.hpp>

#include "backoffice/ApiNrvCompany.h"
#include "fuzz/FuzzSupport.h"

using namespace tidora;

TIDORA_FUZZ_TARGET(reply) {
  const TApiNrvCompany codec;
  fuzz::CheckServerHalfRoundTrip<TCompanyRec>(
      reply,
      [&](std::string_view AText, TCompanyRec& ACompany) {
        codec.ConvertJSONToCompanyInfo("Company", AText, ACompany);
      },
      [&](const TCompanyRec& ACompany) { return codec.ConvertCompanyToJSON(ACompany); });
  fuzz::CheckServerHalfRoundTrip<TAppModuleList>(
      reply,
      [&](std::string_view AText, TAppModuleList& AModules) {
        codec.ConvertJSONToAppModules(AText, AModules);
      },
      [&](const TAppModuleList& AModules) { return codec.ConvertAppModulesToJSON(AModules); });
}
