/*
 * Turns the status and body of a server's answer into plain values, without throwing on bad input.
 * Functions that read a body go through ParseObject, so broken text and JSON of another type both
 * arrive as a null value that one is_object() test catches.
 */
#include "platform/CouchReplies.h"

namespace lp {

namespace {

// The false argument makes the parser return a discarded value for bad text instead of throwing.
Json ParseObject(std::string_view body) {
    Json json = Json::parse(body, nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        return Json();
    }
    return json;
}

std::string TextMember(const Json& object, const char* name) {
    if (!object.is_object()) {
        return "";
    }
    const auto found = object.find(name);
    return found != object.end() && found->is_string() ? found->get<std::string>() : "";
}

}  // namespace

CouchOutcome ClassifyCouchReply(long status, std::string_view body) {
    if (status >= 200 && status < 300) {
        return CouchOutcome::Ok;
    }
    switch (status) {
        case 401:
            return CouchOutcome::Unauthorized;
        case 403:
            return CouchOutcome::Forbidden;
        case 409:
            return CouchOutcome::Conflict;
        case 404: {
            // A missing document says "missing" or "deleted"; anything else (CouchDB's
            // "Database does not exist.", "no_db_file") is about the database.
            const std::string reason = TextMember(ParseObject(body), "reason");
            return reason == "missing" || reason == "deleted" ? CouchOutcome::Missing
                                                              : CouchOutcome::NoDatabase;
        }
        default:
            break;
    }
    // 408 and 429 can pass on a later try, so they end as Unreachable together with 5xx, redirects
    // and status 0. For example, 400 gives Rejected and 503 gives Unreachable.
    if (status >= 400 && status < 500 && status != 408 && status != 429) {
        return CouchOutcome::Rejected;
    }
    return CouchOutcome::Unreachable;
}

CouchDocument ParseCouchDocument(std::string_view body) {
    CouchDocument document;
    Json json = ParseObject(body);
    if (!json.is_object()) {
        return document;
    }
    document.Ok = true;
    document.Rev = TextMember(json, "_rev");
    for (auto& [key, value] : json.items()) {
        // The empty test must come before key[0]. {"_rev":"1-a","n":3} gives Rev "1-a" and Fields
        // {"n":3}.
        if (key.empty() || key[0] != '_') {
            document.Fields[key] = std::move(value);
        }
    }
    return document;
}

std::string ParseCouchSessionUser(std::string_view body) {
    const Json json = ParseObject(body);
    if (!json.is_object()) {
        return "";
    }
    const auto context = json.find("userCtx");
    // TextMember checks the type itself, so a userCtx that is no object, or a null name, gives "".
    return context != json.end() ? TextMember(*context, "name") : "";
}

std::string CouchReplyReason(std::string_view body) {
    std::string reason = TextMember(ParseObject(body), "reason");
    if (reason.size() > 120) {
        reason.resize(120);
    }
    // A line break in the reason would split the log entry. The unsigned cast keeps UTF-8 bytes
    // from counting as control characters.
    for (char& c : reason) {
        if (static_cast<unsigned char>(c) < 0x20) {
            c = ' ';
        }
    }
    return reason;
}

}  // namespace lp
