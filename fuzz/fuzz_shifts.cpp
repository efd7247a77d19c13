// The shift decoders: ConvertJSONToShiftTemplateList (selector "T") and
// ConvertJSONToShiftTemplEmplList (selector "E"; any other selector takes both in turn) never
// throw; a reply with rows replaces the caller's list, any other leaves it as it was; and the
// rows survive the server half: decode -> ConvertShiftsToJSON / ConvertShiftTempEmplToJSON ->
// decode gives the same rows (both halves carry every field; times of day as day fractions).

#include <cstddef>
#include <cstdint>
#include <vector>

#include <nlohmann/json.hpp>

#include "fuzz/FuzzSupport.h"
#include "server/ApiWork.h"

using namespace tidora;

namespace {

template <typename TRec, typename TDecode, typename TWrite>
void Check(std::string_view AText, const TRec& ASentinel, TDecode ADecode, TWrite AWrite) {
  std::vector<TRec> first{ASentinel};
  TResponse reply = ADecode(AText, first);
  FUZZ_REQUIRE(reply.Count() >= 1, "every reply leaves a status entry");
  if (reply.GetEntries().front().ResponseCode != kResponseSuccess) {
    FUZZ_REQUIRE(first.size() == 1 && first.front() == ASentinel,
                 "a reply without rows leaves the caller's list as it was");
    return;
  }
  const std::string written = AWrite(first);
  std::vector<TRec> again;
  ADecode(written, again);
  FUZZ_REQUIRE(again == first, "a row read, written by the server half and read again is the same");
}

}  // namespace

TIDORA_FUZZ_TARGET(AInput) {
  const fuzz::TSplit input = fuzz::SplitFirstLine(AInput);
  const TApiWork codec;
  if (input.Selector != "E") {
    TShiftTemplate sentinel;
    sentinel.ID = -7;
    Check(
        input.Text,
        sentinel,
        [&](std::string_view AText, TShiftTemplateList& AList) {
          return codec.ConvertJSONToShiftTemplateList("ShiftTemplates", AText, AList);
        },
        [&](const TShiftTemplateList& AList) {
          return codec.ConvertShiftsToJSON("ShiftTemplates", AList);
        });
  }
  if (input.Selector != "T") {
    TShiftTemplEmployee sentinel;
    sentinel.RecID = -7;
    Check(
        input.Text,
        sentinel,
        [&](std::string_view AText, TShiftTemplEmployeeList& AList) {
          return codec.ConvertJSONToShiftTemplEmplList("ShiftTemplateEmployees", AText, AList);
        },
        [&](const TShiftTemplEmployeeList& AList) {
          return codec.ConvertShiftTempEmplToJSON("ShiftTemplateEmployees", AList);
        });
  }
}
