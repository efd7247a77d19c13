#pragma once
// The list of messages meant for the user that one piece of work collects: the "ResponseMessages"
// of a reply, or coded reply entries the user should see.

#include <mutex>
#include <string_view>
#include <vector>

#include "common/IDGenerator.h"
#include "common/Response.h"
#include "common/SharedTypes.h"

namespace tidora {

// In the order of adding, which is also ID order.
using TNrvMessageList = std::vector<TNrvMessageRec>;

class INrvMessages {
 public:
  virtual ~INrvMessages() = default;
  // Empties the list; the next message gets ID 1 again.
  virtual void Clear() = 0;
  virtual void AddMessage(TNrvMsgType AMsgType,
                          std::string_view AHeader,
                          std::string_view AText) = 0;
  // One message: MsgAllOk for code 200, MsgError for every other (208 included); header
  // "<code>: <description>". An empty code becomes 902, also in AResponseRec.
  virtual void AddResponse(TResponseRec& AResponseRec) = 0;
  // One message per entry that has a header or a message text (others take no ID): MsgAllOk
  // for code 200, else MsgError; the header as it stands. AResponse is not changed.
  virtual void AddResponses(const TResponse& AResponse) = 0;
  // The list itself, not a copy, taken under the object's lock.
  virtual TNrvMessageList& GetMessageList() = 0;
};

using INrvMessagesPtr = std::shared_ptr<INrvMessages>;

// Also a lockable object (lock/try_lock/unlock): GetMessageList waits while someone else holds it.
// The adding operations and Clear take no lock; in this system all run on the one UI thread.
class TNrvMessages final : public INrvMessages {
 public:
  TNrvMessages();

  void Clear() override;
  void AddMessage(TNrvMsgType AMsgType, std::string_view AHeader, std::string_view AText) override;
  void AddResponse(TResponseRec& AResponseRec) override;
  void AddResponses(const TResponse& AResponse) override;
  TNrvMessageList& GetMessageList() override;

  void lock() { FLock.lock(); }
  bool try_lock() { return FLock.try_lock(); }
  void unlock() { FLock.unlock(); }

 private:
  TNrvMessageList FMessageList;
  IIDGenPtr FIDGen;
  std::mutex FLock;
};

}  // namespace tidora
