// A database server's answer as the cloud reads it: the status on the first line, the body
// after it. Classified, read as a document (then changed as a write would change it), as a
// session and as an error reason; never an exception or a crash.
#include "FuzzSupport.h"
#include "platform/CloudTree.h"
#include "platform/CouchReplies.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text = lp::fuzz::AsText(data, size);
    const std::size_t lineEnd = text.find('\n');
    long status = 0;
    for (char c : text.substr(0, std::min<std::size_t>(lineEnd, 3))) {
        status = c >= '0' && c <= '9' ? status * 10 + (c - '0') : status;
    }
    const std::string_view body =
        lineEnd == std::string_view::npos ? std::string_view() : text.substr(lineEnd + 1);
    (void)lp::ClassifyCouchReply(status, body);
    lp::CouchDocument document = lp::ParseCouchDocument(body);
    if (document.Ok) {
        const std::vector<std::string> path = lp::SplitCloudPath("uc_users/user/coins/a");
        (void)lp::FindCloudNode(document.Fields, path, 2);
        lp::PlaceCloudNode(document.Fields, path, 2, lp::NormalisedCloudValue(lp::Json(7)));
        lp::PlaceCloudNode(document.Fields, path, 2, lp::Json());
        (void)document.Fields.dump(-1, ' ', false, lp::Json::error_handler_t::replace);
    }
    (void)lp::ParseCouchSessionUser(body);
    (void)lp::CouchReplyReason(body);
    return 0;
}
