/*
 * Times nothing itself: it supplies the figures, reply texts and HTTP clients the benchmarks
 * measure with. Synthetic clockings and works are built from their index alone, encoded by
 * TApiWork and cached per count, so decoders and canned fetches read the same text on every call.
 * The medians of a paired timer become the counters that the printed summary looks up by name. For
 * the bare libcurl client, the constructor sets what stays fixed, Prepare sets what varies, and
 * Perform then sends the request and refills the body buffer.
 */
#include "bench/BenchSupport.h"

#include <algorithm>
#include <array>
#include <map>
#include <optional>

#include <curl/curl.h>
#include <fmt/format.h>

#include "common/DateTime.h"
#include "entity/Logins.h"
#include "entity/Project.h"
#include "server/ApiWork.h"

namespace tidora::bench {

// Takes its own copy because nth_element reorders the values, and the timer's samples must stay in
// order. With no samples the median is 0.
double TPairedTimer::Median(std::vector<double> AValues) {
  if (AValues.empty()) return 0.0;
  const std::size_t middle = AValues.size() / 2;
  std::nth_element(AValues.begin(),
                   AValues.begin() + static_cast<std::ptrdiff_t>(middle),
                   AValues.end());
  const double upper = AValues[middle];
  if (AValues.size() % 2 != 0) return upper;
  // After nth_element nothing before the middle exceeds it, so the largest of that part is the
  // other central value, without a full sort. For {4, 1, 3, 2}, upper is 3, lower is 2 and the
  // result 2.5.
  const double lower =
      *std::max_element(AValues.begin(), AValues.begin() + static_cast<std::ptrdiff_t>(middle));
  return (lower + upper) / 2.0;
}

void ReportRatio(benchmark::State& AState,
                 const TPairedTimer& ATimer,
                 const TRatioReport& AReport) {
  // Dividing by the item counts makes runs of different sizes comparable: 100 ms for 50,000 items
  // and 2 ms for 1,000 both give 2 us per item, a ratio of 1. The counts must not be zero.
  const double a = ATimer.MedianA() / AReport.ItemsA;
  const double b = ATimer.MedianB() / AReport.ItemsB;
  // Microseconds: the per-item figures of a decoder are far below a millisecond.
  AState.counters["a_us"] = a * 1e6;
  AState.counters["b_us"] = b * 1e6;
  // A zero median on the B side, as with no samples, reports 0 instead of dividing by zero.
  AState.counters["ratio"] = b > 0.0 ? a / b : 0.0;
  AState.counters["target"] = AReport.Target;
  AState.counters["samples"] = static_cast<double>(ATimer.Samples());
  const std::string_view perItem = AReport.ItemsA > 1.0 || AReport.ItemsB > 1.0 ? " per item" : "";
  AState.SetLabel(fmt::format("{} / {}{}", AReport.NameA, AReport.NameB, perItem));
}

namespace {

constexpr std::array<std::string_view, 5> kEmployees = {
    "demo", "anna", "jogvan", "sigrid", "bardur"};
constexpr std::array<std::string_view, 5> kEmployeeNames = {
    "Demo Brúkari", "Anna Joensen", "Jógvan á Lakjuni", "Sigrid Poulsen", "Bárður Hansen"};
constexpr std::array<std::string_view, 3> kWorkTypeNames = {"Verkætlan", "Tænasta", "Innanhýsis"};
constexpr std::array<std::string_view, 7> kCustomers = {"Havnar Smiðja",
                                                        "Vága Flutningur",
                                                        "Norðoya Bygg",
                                                        "Suðuroyar Kommuna",
                                                        "Eysturoyar El",
                                                        "Sandoyar Handil",
                                                        "Klaksvíkar Skipasmiðja"};
constexpr std::array<std::string_view, 4> kMainGroups = {
    "Grundarbeiði", "Uppsetan", "Innrætting", "Liðugtgerð"};
constexpr std::array<std::string_view, 8> kSubGroups = {
    "Grevstur", "Støyping", "Veggir", "Tekja", "Gólv", "Málning", "Rør", "El-arbeiði"};

constexpr std::int64_t kFirstStart = 1748849400;  // 2025-06-02 07:30:00

// No clock or random source is involved, so a given index yields the same record in every run.
TLoginRec MakeClocking(std::int32_t AIndex) {
  const std::size_t i = static_cast<std::size_t>(AIndex);
  TLoginRec rec;
  rec.ID = AIndex + 1;
  rec.EmplID = std::string(kEmployees[i % kEmployees.size()]);
  rec.EmplSysID_ = static_cast<std::int32_t>(i % kEmployees.size()) + 1;
  rec.EmplName_ = std::string(kEmployeeNames[i % kEmployeeNames.size()]);
  const std::size_t type = i % kWorkTypeNames.size();
  rec.WorkType = static_cast<std::int16_t>(type + 1);
  rec.WorkTypeName_ = std::string(kWorkTypeNames[type]);
  rec.WorkNo = 1000 + AIndex % 200;
  rec.WorkName_ = fmt::format("{} nr. {}", kWorkTypeNames[type], 1000 + AIndex % 200);
  rec.CustomerName_ = std::string(kCustomers[i % kCustomers.size()]);
  // Only the first work type carries groups. The moduli 4 and 8 equal the lengths of the name
  // tables, so number and name stay matched: index 9 gets main group 101 with the second main name
  // and subgroup 1001 with the second subgroup name.
  if (type == 0) {
    rec.MainGroup = 100 + AIndex % 4;
    rec.MainGroupName_ = std::string(kMainGroups[i % kMainGroups.size()]);
    rec.Subgroup = 1000 + AIndex % 8;
    rec.SubgroupName_ = std::string(kSubGroups[i % kSubGroups.size()]);
    rec.SubGroupDescription_ = fmt::format("{} og fyrireiking", kSubGroups[i % kSubGroups.size()]);
  }
  if (AIndex % 3 == 0) rec.Remarks = fmt::format("Viðmerking til stempling {}", AIndex + 1);
  // Starts lie 90 minutes apart. The index is widened before multiplying, since an int32 product
  // would overflow from index 397,683 on.
  const std::int64_t start = kFirstStart + static_cast<std::int64_t>(AIndex) * 5400;
  rec.WorkStart = UnixToDateTime(start);
  rec.SysTimeStart = UnixToDateTime(start);
  // One clocking in 500 is still open: no end.
  if (AIndex % 500 != 499) {
    rec.WorkEnd = UnixToDateTime(start + 4 * 3600);
    rec.SysTimeEnd = UnixToDateTime(start + 4 * 3600);
    rec.LastChange = UnixToDateTime(start + 4 * 3600);
  }
  rec.DataAreaID = static_cast<std::int16_t>(1);
  rec.ChangedBy = std::string(kEmployees[i % kEmployees.size()]);
  rec.LineStatus = 0;
  return rec;
}

TWorkHeaderRec MakeWork(std::int32_t AIndex) {
  const std::size_t i = static_cast<std::size_t>(AIndex);
  const std::string_view customer = kCustomers[i % kCustomers.size()];
  TWorkHeaderRec rec;
  rec.ID = 1001 + AIndex;
  rec.Name = fmt::format("{} {}", kWorkTypeNames[i % kWorkTypeNames.size()], 1001 + AIndex);
  rec.Description = fmt::format("Arbeiði nr. {} fyri {}", 1001 + AIndex, customer);
  // Creation days advance one per work and start over after 700 works.
  const std::int64_t created = 1704153600 + static_cast<std::int64_t>(AIndex % 700) * 86400;
  rec.DateCreated() = TDateFieldRec(std::optional<TDate>(TDate(UnixToDateTime(created))));
  rec.CreatedBy = std::string(kEmployees[i % kEmployees.size()]);
  rec.CustomerID = AIndex % 50 + 1;
  rec.SetStartDate(TDateTimeFieldRec(UnixToDateTime(created + 28800)));
  if (AIndex % 2 == 0) rec.SetEndDate(TDateTimeFieldRec(UnixToDateTime(created + 400 * 86400)));
  rec.WorkType = static_cast<std::int16_t>(i % kWorkTypeNames.size() + 1);
  rec.NumOfWorkers = TDoubleFieldRec(std::optional<double>(1.0 + AIndex % 3));
  // The same status that the work header fetch benchmark asks for in its params.
  rec.Status = 10;
  rec.DataAreaID = static_cast<std::int16_t>(1);
  rec.CustomerName_ = std::string(customer);
  // Follows the same cycle of 50 as CustomerID, so the two agree: index 52 gives customer 3 and
  // account 10003.
  rec.CustAccountNo_ = std::to_string(10001 + AIndex % 50);
  rec.WorkGroupID = AIndex % 3 + 1;
  rec.ExtRefNo = fmt::format("EXT-{}", 1001 + AIndex);
  return rec;
}

}  // namespace

const std::string& LoginRecordsReply(std::int32_t ACount) {
  // A map's nodes don't move when others are added, so a returned reference stays valid while
  // another count is built; the growth benchmarks hold two at once. Nothing locks the cache.
  static std::map<std::int32_t, std::string> replies;
  auto it = replies.find(ACount);
  if (it == replies.end()) {
    TLoginList list;
    list.Reserve(static_cast<std::size_t>(ACount));
    for (std::int32_t i = 0; i < ACount; ++i) list.Add(MakeClocking(i));
    it = replies.emplace(ACount, TApiWork().ConvertLoginListtoJSON(list)).first;
  }
  return it->second;
}

const std::string& WorkHeadersReply(std::int32_t ACount) {
  static std::map<std::int32_t, std::string> replies;
  auto it = replies.find(ACount);
  if (it == replies.end()) {
    TWorkHeaderList list;
    list.Reserve(static_cast<std::size_t>(ACount));
    for (std::int32_t i = 0; i < ACount; ++i) list.Add(MakeWork(i));
    it = replies.emplace(ACount, TApiWork().ConvertProjectHeadersToJSONArray(list, -1)).first;
  }
  return it->second;
}

// The request is ignored apart from being counted. The body is copied from a reference, so the
// text given to the constructor must outlive the transport, and the copy is part of any timed
// fetch.
THttpReply TCannedTransport::Execute(const THttpRequest&) {
  ++FRequests;
  THttpReply reply;
  reply.Status = 200;
  reply.Body = FBody;
  reply.ContentType = FContentType;
  return reply;
}

// ---- TBareCurl ----------------------------------------------------------------------------------

namespace {

// libcurl may deliver a reply in several pieces, hence the append. Returning any other number than
// the bytes received would make it abort the transfer.
std::size_t AppendBody(char* AData, std::size_t ASize, std::size_t ACount, void* ABody) {
  static_cast<std::string*>(ABody)->append(AData, ASize * ACount);
  return ASize * ACount;
}

}  // namespace

TBareCurl::TBareCurl() : FCurl(curl_easy_init()), FHeaders(nullptr) {
  CURL* c = static_cast<CURL*>(FCurl);
  curl_slist* headers = nullptr;
  const std::string lines[] = {
      fmt::format("Accept: {}", TApiNorvaneRestConnector::kAcceptHeader),
      fmt::format("Accept-Charset: {}", TApiNorvaneRestConnector::kAcceptCharsetHeader),
      fmt::format("{}: {}",
                  TApiNorvaneRestConnector::kClientHeaderName,
                  TApiNorvaneRestConnector::kClientHeaderValue),
      fmt::format("Token: {}", TApiNorvaneRestConnector::kTokenHeaderValue),
      fmt::format("Content-Type: {}", TApiNorvaneRestConnector::kContentType),
      "Expect:",
  };
  // curl_slist_append copies each string, so the local array may go. The handle does not copy the
  // list, which is why FHeaders keeps it until the destructor. The bare "Expect:" line stops
  // libcurl from sending that header and waiting for a go-ahead before larger bodies.
  for (const std::string& line : lines) headers = curl_slist_append(headers, line.c_str());
  FHeaders = headers;
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(kConnectTimeout.count()));
  curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(kTotalTimeout.count()));
  curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kMaxReplyBytes));
  curl_easy_setopt(c, CURLOPT_ACCEPT_ENCODING, "");
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(c, CURLOPT_POST, 1L);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &AppendBody);
  // The handle keeps this address across requests, so the object must stay where it was built; the
  // deleted copy operations ensure that.
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &FBody);
}

TBareCurl::~TBareCurl() {
  // The handle goes first, because it still refers to the header list.
  curl_easy_cleanup(static_cast<CURL*>(FCurl));
  curl_slist_free_all(static_cast<curl_slist*>(FHeaders));
}

void TBareCurl::Prepare(const std::string& AURL,
                        const std::string& AMethod,
                        const std::string& ABody,
                        bool AFreshConnection) {
  CURL* c = static_cast<CURL*>(FCurl);
  curl_easy_setopt(c, CURLOPT_URL, AURL.c_str());
  // libcurl keeps only this pointer, whereas it copies the URL. The explicit size below spares it
  // from searching for a terminating zero, so a body containing zero bytes goes out whole.
  curl_easy_setopt(c, CURLOPT_POSTFIELDS, ABody.c_str());
  curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(ABody.size()));
  // Replaces just the method word of the POST set up in the constructor, so a GET still carries
  // its body. The null pointer removes a name left by an earlier Prepare.
  curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, AMethod == "POST" ? nullptr : AMethod.c_str());
  curl_easy_setopt(c, CURLOPT_FRESH_CONNECT, AFreshConnection ? 1L : 0L);
}

long TBareCurl::Perform() {
  CURL* c = static_cast<CURL*>(FCurl);
  // Without this the new reply would be appended to the previous one. An HTTP error such as 404
  // still counts as a completed transfer and returns its status; after a transport failure the
  // buffer may hold part of a body.
  FBody.clear();
  if (curl_easy_perform(c) != CURLE_OK) return 0;
  long status = 0;
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
  return status;
}

}  // namespace tidora::bench
