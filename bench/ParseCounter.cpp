// Counts the reply parses of the code under measurement. The benchmark executables are linked
// with --wrap on tidora::ParseJson (bench/CMakeLists.txt), so every call from the core library
// comes here first; this adds one to the count and calls the real function. Nothing else
// changes.

#include <atomic>
#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

#include "bench/BenchSupport.h"
#include "common/Json.h"

// TIDORA_PARSEJSON_SYMBOL, the function's assembler name, comes from bench/CMakeLists.txt, which
// also hands it to the linker; --wrap calls the real one "__real_" and the wrapper "__wrap_".

namespace tidora::bench {
namespace {
std::atomic<std::size_t> parseCalls{0};
}  // namespace

std::optional<TJSONValue> RealParseJson(std::string_view AText) __asm__("__real_" TIDORA_PARSEJSON_SYMBOL);
std::optional<TJSONValue> CountingParseJson(std::string_view AText) __asm__("__wrap_" TIDORA_PARSEJSON_SYMBOL);

std::optional<TJSONValue> CountingParseJson(std::string_view AText) {
  parseCalls.fetch_add(1, std::memory_order_relaxed);
  return RealParseJson(AText);
}

std::size_t ParseJsonCalls() {
  return parseCalls.load(std::memory_order_relaxed);
}

}  // namespace tidora::bench
