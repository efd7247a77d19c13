#include "simulator/Endpoints.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include <nlohmann/json.hpp>

namespace tidora {

void RegisterAllEndpoints(TSimServer& AServer) {
  RegisterWorkCatalogueEndpoints(AServer);
  RegisterShiftEndpoints(AServer);
  RegisterLogonEndpoints(AServer);
  RegisterClockingEndpoints(AServer);
  (void)AServer;
}

std::string SimDemoDataDir() { return SimDataDir() + "/data"; }

bool LoadDataDir(TSimServer& AServer, const std::string& ADir, std::string& AError) {
  namespace fs = std::filesystem;
  std::error_code ec;
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(ADir, ec)) {
    if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
  }
  if (ec) {
    AError = "cannot read the folder " + ADir + ": " + ec.message();
    return false;
  }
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
    for (auto& [key, value] : part->items()) data[key] = std::move(value);
  }
  AServer.SetData(std::move(data));
  return true;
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
  return TSimReply{200, DumpJson(reply)};
}

}  // namespace tidora
