#pragma once

#include <string>
#include <string_view>

#include "platform/Json.h"

namespace lp {

// What a CouchDB-style server's answer means for the request that got it.
enum class CouchOutcome {
    Ok,            // 2xx
    Missing,       // 404 for a document that is not there (or was deleted)
    NoDatabase,    // 404 for a database that does not exist (yet)
    Unauthorized,  // 401: unknown user or wrong secret
    Forbidden,     // 403: the access rules refused it
    Conflict,      // 409: the document changed meanwhile (or the name is taken)
    Rejected,      // any other 4xx: the request itself is wrong; sending it again will not help
    Unreachable,   // no answer, or a 5xx: try again later
};

// Never throws; a body that is not JSON still classifies by its status.
CouchOutcome ClassifyCouchReply(long status, std::string_view body);

// A document as the server sent it: its own fields (members starting with "_" left out) and its
// revision. Ok is false unless the body is one JSON object.
struct CouchDocument {
    bool Ok = false;
    Json Fields = Json::object();
    std::string Rev;
};
CouchDocument ParseCouchDocument(std::string_view body);

// The user name of a session answer ({"userCtx":{"name":...}}); "" for none or a bad body.
std::string ParseCouchSessionUser(std::string_view body);

// The "reason" of an error answer, cut to a short single line for the log; "" for none.
std::string CouchReplyReason(std::string_view body);

}  // namespace lp
