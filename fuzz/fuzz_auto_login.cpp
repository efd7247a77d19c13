// ConvertJsonToAutoLoginList never throws, appends to the caller's list, and its presets survive
// the server half: decode -> ConvertAutoLoginListtoJSON -> decode gives the same presets over
// the fields both halves carry. The server's list does not write "DataAreaID", so that field is
// compared only on the first read.

#include <cstddef>
#include <cstdint>

#include <nlohmann/json.hpp>

#include "fuzz/FuzzSupport.h"
#include "server/ApiWork.h"

using namespace tidora;

TIDORA_FUZZ_TARGET(AInput) {
  const TApiWork codec;
  TAutoLoginRec sentinel;
  sentinel.EmplID = std::string("kept");

  TAutoLoginList first;
  first.Add(sentinel);
  TResponse reply = codec.ConvertJsonToAutoLoginList("AutoLogon", AInput, first);
  FUZZ_REQUIRE(!first.Empty() && first.Items().front() == sentinel,
               "the caller's presets stay in front of the decoded ones");
  FUZZ_REQUIRE(reply.Count() >= 1, "every reply leaves a status entry");

  // The server half does not write DataAreaID: a preset that carries nothing else is written
  // as an empty object.
  TAutoLoginList decoded;
  for (std::size_t i = 1; i < first.Items().size(); ++i) {
    TAutoLoginRec written = first.Items()[i];
    written.DataAreaID = TSmallIntFieldRec();
    if (fuzz::CarriesAField(written)) decoded.Add(first.Items()[i]);
  }
  const std::string written = codec.ConvertAutoLoginListtoJSON(decoded);
  TAutoLoginList again;
  codec.ConvertJsonToAutoLoginList("AutoLogon", written, again);
  FUZZ_REQUIRE(again.Count() == decoded.Count(), "the server half writes every preset read");
  for (std::size_t i = 0; i < decoded.Items().size(); ++i) {
    TAutoLoginRec expected = decoded.Items()[i];
    expected.DataAreaID = TSmallIntFieldRec();
    FUZZ_REQUIRE(again.Items()[i] == expected,
                 "a preset read, written by the server half and read again is the same");
  }
}
