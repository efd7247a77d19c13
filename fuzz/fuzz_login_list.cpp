// ConvertJsonToLoginList ("LoginRecords" reply) never throws, appends to the caller's list, and
// what it read survives the server half: decode -> ConvertLoginListtoJSON -> decode gives the
// same clockings. The server row carries every key the reply reader reads, with the same
// encodings, so the records must be equal field for field.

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
  TLoginRec sentinel;
  sentinel.ID = -7;
  sentinel.Remarks = std::string("kept");

  TLoginList first;
  first.Add(sentinel);
  TResponse reply = codec.ConvertJsonToLoginList(fuzz::AsText(AData, ASize), first);
  FUZZ_REQUIRE(first.Count() >= 1 && first.LoginList().front() == sentinel,
               "the caller's clockings stay in front of the decoded ones");
  FUZZ_REQUIRE(reply.Count() >= 1, "every reply leaves a status entry");
  if (first.Count() > 1) {
    FUZZ_REQUIRE(reply.GetEntries().front().ResponseCode == kResponseSuccess,
                 "clockings are appended only from a reply with status 200");
  }

  TLoginList decoded;
  for (std::size_t i = 1; i < first.LoginList().size(); ++i)
    if (fuzz::CarriesAField(first.LoginList()[i])) decoded.Add(first.LoginList()[i]);
  const std::string written = codec.ConvertLoginListtoJSON(decoded);
  TLoginList again;
  codec.ConvertJsonToLoginList(written, again);
  FUZZ_REQUIRE(again.Count() == decoded.Count(), "the server half writes every clocking read");
  for (std::size_t i = 0; i < decoded.LoginList().size(); ++i) {
    FUZZ_REQUIRE(again.LoginList()[i] == decoded.LoginList()[i],
                 "a clocking read, written by the server half and read again is the same");
  }
  return 0;
}
