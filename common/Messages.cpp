/*
 * Collects messages for the user in one vector and numbers them from a generator started at 1, so
 * list order and ID order agree. The adding methods each fill a record, take the next ID and
 * append it. GetMessageList hands out the vector itself, so later additions show through the same
 * reference.
 */
#include "common/Messages.h"

#include <string>
#include <utility>

#include <fmt/format.h>

namespace tidora {

TNrvMessages::TNrvMessages() : FIDGen(CreateIDGen(1)) {}

void TNrvMessages::Clear() {
  FMessageList.clear();
  FIDGen->Reset();
}

void TNrvMessages::AddMessage(TNrvMsgType AMsgType,
                              std::string_view AHeader,
                              std::string_view AText) {
  TNrvMessageRec message;
  message.ID = FIDGen->NextID();
  message.MsgType = AMsgType;
  message.Header = std::string(AHeader);
  message.MessageText = std::string(AText);
  FMessageList.push_back(std::move(message));
}

void TNrvMessages::AddResponse(TResponseRec& AResponseRec) {
  TNrvMessageRec message;
  message.ID = FIDGen->NextID();
  // GetResponseCode fills in 902 for an empty code, so value() has a number here. Code 208 with
  // the description "Done" gives MsgError and the header "208: Done".
  const std::int32_t code = AResponseRec.GetResponseCode().value();
  message.MsgType = code == kResponseSuccess ? TNrvMsgType::MsgAllOk : TNrvMsgType::MsgError;
  message.Header = fmt::format("{}: {}", code, AResponseRec.GetDescription().value_or(""));
  message.MessageText = AResponseRec.GetResponseMessage().value_or(std::string());
  FMessageList.push_back(std::move(message));
}

void TNrvMessages::AddResponses(const TResponse& AResponse) {
  for (const TResponse::TIntResponseRec& entry : AResponse.GetEntries()) {
    const std::string header = entry.MsgHeader.value_or(std::string());
    const std::string text = entry.ResponseMessage.value_or(std::string());
    // Skipped before NextID is called, so an entry with nothing to show leaves no gap in the IDs.
    if (header.empty() && text.empty()) continue;
    TNrvMessageRec message;
    message.ID = FIDGen->NextID();
    message.MsgType = entry.ResponseCode.value_or(-1) == kResponseSuccess ? TNrvMsgType::MsgAllOk
                                                                          : TNrvMsgType::MsgError;
    message.Header = header;
    message.MessageText = text;
    FMessageList.push_back(std::move(message));
  }
}

TNrvMessageList& TNrvMessages::GetMessageList() {
  const std::lock_guard<std::mutex> guard(FLock);
  return FMessageList;
}

}  // namespace tidora
