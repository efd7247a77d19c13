// FindValue, the path reader: for "path\nJSON" (or a path alone, over a fixed tree) it finds
// exactly what a separate reading of the path grammar finds (a name, or names joined by "."
// with "[n]" for an element; anything else finds nothing), as a pointer into the caller's
// tree; and every member and element of the tree is found by the path written for it.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "common/Json.h"
#include "common/JsonHelper.h"
#include "fuzz/FuzzSupport.h"

using namespace tidora;

namespace {

const TJSONValue& FixedTree() {
  static const TJSONValue tree = TJSONValue::parse(
      R"({"Result":{"Items":[{"ID":1,"a.b":2,"x[0]":3},[4,[5]],{}],"LastRecord":7},"":8,"]":9})");
  return tree;
}

// The grammar read on its own: path := first step*, first := name | index, step := "." name |
// "."? index, name := one or more characters other than "." and "[", index := "[" digits "]".
// ("a.[0]" is read as "a[0]": lenient, and harmless, since paths are the code's own constants.)
const TJSONValue* Reference(const TJSONValue& ARoot, std::string_view APath) {
  const TJSONValue* node = &ARoot;
  std::size_t i = 0;
  bool first = true;
  while (i < APath.size()) {
    if (!first && APath[i] == '.' && i + 1 < APath.size() && APath[i + 1] == '[') ++i;
    if (APath[i] == '[') {
      std::size_t j = i + 1;
      std::size_t index = 0;
      bool overflow = false;
      while (j < APath.size() && APath[j] >= '0' && APath[j] <= '9') {
        const std::size_t digit = static_cast<std::size_t>(APath[j] - '0');
        if (index > (SIZE_MAX - digit) / 10) overflow = true;
        index = index * 10 + digit;
        ++j;
      }
      if (j == i + 1 || j >= APath.size() || APath[j] != ']' || overflow) return nullptr;
      if (!node->is_array() || index >= node->size()) return nullptr;
      node = &(*node)[index];
      i = j + 1;
    } else {
      if (!first) {
        if (APath[i] != '.') return nullptr;
        ++i;
      }
      std::size_t j = i;
      while (j < APath.size() && APath[j] != '.' && APath[j] != '[') ++j;
      if (j == i) return nullptr;
      if (!node->is_object()) return nullptr;
      const auto it = node->find(std::string(APath.substr(i, j - i)));
      if (it == node->end()) return nullptr;
      node = &*it;
      i = j;
    }
    first = false;
  }
  return node;
}

// Every node below ANode whose path can be written (member names that are not empty and hold
// no "." or "["), found again through that path.
void FindEvery(const TJSONValue& ARoot,
               const TJSONValue& ANode,
               const std::string& APath,
               int& ABudget) {
  if (--ABudget < 0) return;
  FUZZ_REQUIRE(FindValue(ARoot, APath) == &ANode, "a node is found by the path written for it");
  if (ANode.is_object()) {
    for (auto it = ANode.begin(); it != ANode.end(); ++it) {
      const std::string& key = it.key();
      if (key.empty() || key.find_first_of(".[") != std::string::npos) continue;
      FindEvery(ARoot, *it, APath.empty() ? key : APath + "." + key, ABudget);
    }
  } else if (ANode.is_array()) {
    for (std::size_t i = 0; i < ANode.size(); ++i) {
      FindEvery(ARoot, ANode[i], APath + "[" + std::to_string(i) + "]", ABudget);
    }
  }
}

}  // namespace

TIDORA_FUZZ_TARGET(input) {
  const std::size_t nl = input.find('\n');
  const std::string_view path = input.substr(0, nl);
  std::optional<TJSONValue> parsed;
  if (nl != std::string_view::npos) parsed = ParseJson(input.substr(nl + 1));
  const TJSONValue& root = parsed ? *parsed : FixedTree();

  FUZZ_REQUIRE(FindValue(root, path) == Reference(root, path),
               "the path reads as its grammar says");
  int budget = 2000;  // the paths of a wide tree grow quadratically
  FindEvery(root, root, std::string(), budget);
}
