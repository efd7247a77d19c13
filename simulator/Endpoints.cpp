#include "simulator/Endpoints.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "server/ApiNrvBase.h"

namespace tidora {

void RegisterAllEndpoints(TSimServer& AServer) {
  RegisterWorkCatalogueEndpoints(AServer);
  RegisterShiftEndpoints(AServer);
  RegisterLogonEndpoints(AServer);
  RegisterClockingEndpoints(AServer);
  RegisterBackOfficeEndpoints(AServer);
  (void)AServer;
}

std::string SimDemoDataDir() {
  // An installed norvane-sim finds its data beside it (bin/../share/tidora/norvane-sim-data);
  // one run from the build folder finds the source tree's.
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    // With the program at /usr/bin/norvane-sim, two steps up give /usr, so the folder tried is
    // /usr/share/tidora/norvane-sim-data.
    const fs::path installed = exe.parent_path().parent_path() / "share/tidora/norvane-sim-data";
    if (fs::is_directory(installed, ec)) return installed.string();
  }
  return SimDataDir() + "/data";
}

bool LoadDataDir(TSimServer& AServer, const std::string& ADir, std::string& AError) {
  namespace fs = std::filesystem;
  std::error_code ec;
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(ADir, ec)) {
    if (entry.is_regular_file() && entry.path().extension() == ".json")
      files.push_back(entry.path());
  }
  if (ec) {
    AError = "cannot read the folder " + ADir + ": " + ec.message();
    return false;
  }
  // Directory iteration has no fixed order. Sorting settles which file wins when two hold the same
  // top-level member: the later name.
  std::sort(files.begin(), files.end());
  TJSONValue data = TJSONValue::object();
  for (const fs::path& file : files) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    if (!in) {
      AError = "cannot read " + file.string();
      return false;
    }
    std::optional<TJSONValue> part = ParseJson(text.str());
    if (!part || !part->is_object()) {
      AError = file.string() + " is not a JSON object";
      return false;
    }
    // A repeated member is replaced whole, not merged row by row.
    for (auto& [key, value] : part->items()) data[key] = std::move(value);
  }
  AServer.SetData(std::move(data));
  return true;
}

namespace {
// The length of the UTF-8 sequence that starts with ALead; a stray byte counts as one.
std::size_t SequenceLength(unsigned char ALead) {
  if (ALead >= 0xF0 && ALead < 0xF8) return 4;
  if (ALead >= 0xE0) return ALead < 0xF0 ? 3 : 1;
  if (ALead >= 0xC0) return 2;
  return 1;
}
}  // namespace

bool SqlLike(std::string_view AText, std::string_view APattern) {
  // The one-star backtrack: a later "%" makes every earlier one settled (the leftmost match of
  // what follows is as good as any), so only the last is retried, each retry one character on.
  constexpr std::size_t kNone = std::string_view::npos;
  std::size_t t = 0, p = 0, star = kNone, mark = 0;
  auto next = [&](std::size_t AAt) {
    // Clipped to the end of the text, so a sequence cut short there cannot carry t past it.
    return std::min(AText.size(), AAt + SequenceLength(static_cast<unsigned char>(AText[AAt])));
  };
  // Text "abcbd" against "a%bd": "a" matches, "%" sets star and mark at 1, and "b" matches, but
  // then "c" is not "d". The retries move mark to 2 and then 3, where "bd" matches up to the end.
  while (t < AText.size()) {
    if (p < APattern.size() && APattern[p] == '%') {
      star = p++;
      mark = t;
    } else if (p < APattern.size() && APattern[p] == '_') {
      t = next(t);
      ++p;
    } else if (p < APattern.size() && APattern[p] == AText[t]) {
      ++t;
      ++p;
    } else if (star != kNone) {
      p = star + 1;
      t = mark = next(mark);
    } else {
      return false;
    }
  }
  while (p < APattern.size() && APattern[p] == '%') ++p;
  return p == APattern.size();
}

std::optional<TSimReply> RefuseToken(TSimServer& AServer, const TSimRequest& ARequest) {
  std::string token;
  if (std::optional<TJSONValue> body = ParseJson(ARequest.Body)) {
    if (body->is_object()) {
      auto it = body->find("Token");
      if (it != body->end() && it->is_string()) token = it->get<std::string>();
    }
  }
  if (AServer.Tokens().Check(token) == TTokenCheck::Valid) return std::nullopt;
  TJSONValue reply = TJSONValue::object();
  if (AServer.Tokens().GetErrorForm() == TTokenErrorForm::MultiResponse) {
    TJSONValue entry = TJSONValue::object();
    entry["ResponseCode"] = 900;
    entry["Description"] = "TokenError";
    entry["MessageHeader"] = "Token";
    entry["ResponseMessage"] = "Invalid or expired token";
    reply["ResponsId"] = 0;
    reply["MultiResponse"] = TJSONValue::array({entry});
  } else {
    TJSONValue inner = TJSONValue::object();
    inner["ResponseCode"] = 900;
    inner["ResponseMessage"] = "TokenError";
    inner["Description"] = "Invalid or expired token";
    reply["Response"] = std::move(inner);
  }
  // The refusal travels with HTTP status 200; the client learns of it from the code 900 in the
  // body.
  return TSimReply{200, DumpJson(reply)};
}

void HandleWithToken(TSimServer& AServer,
                     std::string_view APath,
                     TSimReply (*AHandler)(TSimServer&, const TSimRequest&)) {
  // The stored handler keeps a reference to AServer, so the server must outlive it; AHandler is a
  // plain function pointer and is copied.
  AServer.Handle(std::string(APath), [&AServer, AHandler](const TSimRequest& ARequest) {
    if (std::optional<TSimReply> refused = RefuseToken(AServer, ARequest)) return refused.value();
    try {
      return AHandler(AServer, ARequest);
    } catch (const std::exception& e) {
      return TSimReply{200, EncodeJSONReply(400, e.what(), 0)};
    }
  });
}

}  // namespace tidora
