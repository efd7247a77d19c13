// ConvertJsonToLoginList ("LoginRecords" reply) never throws, appends to the caller's list, and
// what it read survives the server half: decode -> ConvertLoginListtoJSON -> decode gives the
// same clockings. The server row carries every key the reply reader reads, with the same
// encodings, so the records must be equal field for field. The list parse it reads through
// gives the tree of ParseJson with the items of the clocking list standing as one null, and the
// same clockings and entries as reading that full tree.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "common/Json.h"
#include "fuzz/FuzzSupport.h"
#include "server/ApiWork.h"

using namespace tidora;

namespace {

// Takes the items and keeps nothing.
class TIgnoringSink final : public TListItemSink {
 public:
  bool ExpectRows(std::size_t, std::size_t) override { return true; }
  void BeginItems(bool) override {}
  bool TakeItem(bool, TJSONValue&) override { return true; }
};

}  // namespace

TIDORA_FUZZ_TARGET(AInput) {
  const TApiWork codec;
  TLoginRec sentinel;
  sentinel.ID = -7;
  sentinel.Remarks = std::string("kept");

  TLoginList first;
  first.Add(sentinel);
  const std::string_view text = AInput;
  TResponse reply = codec.ConvertJsonToLoginList(text, first);
  FUZZ_REQUIRE(first.Count() >= 1 && first.LoginList().front() == sentinel,
               "the caller's clockings stay in front of the decoded ones");
  FUZZ_REQUIRE(reply.Count() >= 1, "every reply leaves a status entry");
  if (first.Count() > 1) {
    FUZZ_REQUIRE(reply.GetEntries().front().ResponseCode == kResponseSuccess,
                 "clockings are appended only from a reply with status 200");
  }

  TIgnoringSink sink;
  const std::optional<TJSONValue> listTree = ParseListReply(text, "LoginRecords", sink);
  const std::optional<TJSONValue> full = ParseJson(text);
  FUZZ_REQUIRE(listTree.has_value() == full.has_value(), "both parses take the same texts");
  if (full) {
    FUZZ_REQUIRE(listTree.value() == fuzz::FoldListItems(full.value(), "LoginRecords"),
                 "the list parse holds back the clockings and nothing else");
  }
  TLoginList fromFull;
  fromFull.Add(sentinel);
  const TResponse fullReply =
      codec.ConvertJsonToLoginList(full ? &full.value() : nullptr, fromFull);
  FUZZ_REQUIRE(fromFull.LoginList() == first.LoginList(), "both parses give the same clockings");
  FUZZ_REQUIRE(fullReply.GetEntries() == reply.GetEntries(), "both parses report alike");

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
}
