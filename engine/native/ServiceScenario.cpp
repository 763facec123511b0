/*
 * Turns a JSON description of the outside world into a ServiceScenario and answers a runtime's
 * HTTP requests from it. Loading checks the file and hands its text to parse, where a Reader
 * checks each value and throws at the first one it refuses, so no half-read scenario reaches a
 * caller. Installing moves the result into the runtime and hooks the Http responder. From then on
 * a request is traced, looked up by its address, and answered through the runtime's post or its
 * timer, with a second trace line when the answer is delivered.
 */
#include "engine/native/ServiceScenario.hpp"

#include <algorithm>

#include "engine/core/Error.hpp"
#include "engine/core/Json.hpp"
#include "engine/core/Numbers.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/files/FileIO.hpp"
#include "engine/native/ScenarioSections.hpp"
#include "engine/native/ServiceTrace.hpp"
#include "engine/net/Http.hpp"
#include "engine/time/TimerService.hpp"

namespace nk {

namespace {

constexpr const char* kOffline = "no network connection";
constexpr const char* kTimedOut = "the request timed out";
constexpr long kMaxDelayMs = ServiceScenario::kMaxDelayMs;
constexpr std::size_t kShownChars = 60;

const char* typeName(Value::Type type) {
    switch (type) {
        case Value::Type::Boolean: return "true or false";
        case Value::Type::Number: return "a number";
        case Value::Type::String: return "a text";
        case Value::Type::Table: return "a record";
        default: return "a value";
    }
}

// Reads one decoded scenario, naming the source and the key of each refusal.
class Reader {
public:
    Reader(std::string source, std::filesystem::path folder) : source_(std::move(source)), folder_(std::move(folder)) {}

    // Never returns, so a caller may use the value straight after its check. Encoding can itself
    // throw; the name of the value's kind then stands in, so the message about the key still gets
    // out.
    [[noreturn]] void refuse(const std::string& key, const std::string& expected, const Value& got) const {
        std::string shown;
        try {
            shown = got.isNil() ? "nothing" : json::encode(got);
        } catch (const Error&) {
            shown = got.kindName();
        }
        // Keeps the message short: an encoding of 200 bytes is shown as its first 60 and three
        // dots, one of exactly 60 is shown whole.
        if (shown.size() > kShownChars) shown = shown.substr(0, kShownChars) + "...";
        throw Error(source_ + ": '" + key + "' must be " + expected + ", got " + shown);
    }
    [[noreturn]] void refuse(const std::string& message) const { throw Error(source_ + ": " + message); }

    bool boolean(const Value& v, const std::string& key) const {
        if (!v.isBoolean()) refuse(key, "true or false", v);
        return v.asBool();
    }
    int whole(const Value& v, const std::string& key, int lo, int hi) const {
        // A value that is no number and a number that toInteger refuses (a fraction, or outside lo
        // to hi) both end as an empty result, so the single test below covers them. With 100 to
        // 599, 599 passes while 600 and 200.5 are refused.
        auto n = v.isNumber() ? toInteger<int>(v.asNumber(), Fraction::Refuse, lo, hi) : std::nullopt;
        if (!n) refuse(key, wholeNumberRange(lo, hi), v);
        return *n;
    }
    const TablePtr& record(const Value& v, const std::string& key) const {
        // A table with list positions is refused because its keys would be numbers, not names. An
        // empty table passes as a record without fields.
        if (!v.isTable() || v.asTable()->rawLength() > 0) refuse(key, "a record", v);
        return v.asTable();
    }

    std::set<std::string> plugins(const Value& v) const {
        const std::string key = "plugins";
        // Only a table with keys but no list part is refused here. An empty table passes and gives
        // an empty set, which means that no plugin is present; leaving the key out means that all
        // of them are.
        if (!v.isTable() || (v.asTable()->rawLength() == 0 && !v.asTable()->entries().empty()))
            refuse(key, "a list of plugin names", v);
        const auto& list = v.asTable();
        // Counts the list's entries before duplicates fall together in the set, so 65 entries are
        // refused even when they repeat one name.
        if (list->rawLength() > ServiceScenario::kMaxPlugins)
            refuse(key, "at most " + std::to_string(ServiceScenario::kMaxPlugins) + " names", v);
        std::set<std::string> names;
        // List positions start at 1, and the refusal names them the same way: a number in second
        // place is reported as "plugins[2]".
        for (std::size_t i = 1; i <= list->rawLength(); ++i) {
            Value name = list->rawGet(static_cast<double>(i));
            if (!name.isString()) refuse(key + "[" + std::to_string(i) + "]", "a plugin name", name);
            names.insert(name.asString());
        }
        return names;
    }

    HttpAnswer answer(const std::string& address, const Value& v) const {
        const std::string at = "http[\"" + address + "\"]";
        // Fields not given keep HttpAnswer's defaults, so an empty record is an immediate answer
        // with status 200 and an empty body.
        HttpAnswer a;
        for (const auto& [k, value] : record(v, at)->entries()) {
            const std::string field = k.toString(), key = at + "." + field;
            if (field == "status") {
                a.status = whole(value, key, 100, 599);
            } else if (field == "body") {
                if (!value.isString() && !value.isTable()) refuse(key, "a text or a record", value);
                a.body = value.isString() ? value.asString() : json::encode(value);
            } else if (field == "file") {
                if (!value.isString() || value.asString().empty()) refuse(key, "a file name", value);
                // The file is read while the scenario is parsed. An unreadable file therefore
                // stops the load instead of a later request, and changes made to the file
                // afterwards are not seen.
                a.body = fileBody(value.asString(), key);
            } else if (field == "delayMs") {
                a.delayMs = whole(value, key, 0, ServiceScenario::kMaxDelayMs);
            } else if (field == "noAnswer") {
                // False leaves the kind as it was, so writing the key with false is the same as
                // leaving it out.
                if (boolean(value, key)) a.kind = HttpAnswer::Kind::NoAnswer;
            } else if (field == "offline") {
                if (boolean(value, key)) a.kind = HttpAnswer::Kind::Offline;
            } else {
                refuse("unknown key '" + key + "' (expected status, body, file, delayMs, noAnswer or offline)");
            }
        }
        // Checked after the loop because either key may come first. Both write the same body, so
        // with both given the later one would silently replace the other.
        if (v.asTable()->has("body") && v.asTable()->has("file")) refuse("'" + at + "' has both a body and a file");
        return a;
    }

    void section(const ScenarioSection& kind, const Value& v) const {
        for (const auto& [k, value] : record(v, kind.name)->entries()) {
            const std::string field = k.toString();
            auto it = std::find_if(kind.fields.begin(), kind.fields.end(),
                                   [&](const ScenarioField& f) { return f.key == field; });
            if (it == kind.fields.end()) {
                std::string keys;
                for (const auto& f : kind.fields) keys += (keys.empty() ? "" : ", ") + f.key;
                refuse("unknown key '" + kind.name + "." + field + "' (expected " + keys + ")");
            }
            const std::string key = kind.name + "." + field;
            if (value.type() != it->type) refuse(key, std::string(typeName(it->type)) + " (" + it->meaning + ")", value);
            // Equal bounds mean that the field has no range. Where there is one, the number must
            // also be whole. The type was checked just above, so this only adds the limits.
            if (it->most > it->least) whole(value, key, it->least, it->most);
            // An empty list of choices accepts every text.
            if (!it->choices.empty() &&
                std::find(it->choices.begin(), it->choices.end(), value.asString()) == it->choices.end()) {
                std::string choices;
                for (const auto& c : it->choices) choices += (choices.empty() ? "" : ", ") + c;
                refuse(key, "one of " + choices + " (" + it->meaning + ")", value);
            }
        }
    }

private:
    std::string fileBody(const std::string& name, const std::string& key) const {
        std::filesystem::path path = folder_ / name;
        // With an error code file_size does not throw, so a missing file becomes a refusal that
        // names the scenario and the key.
        std::error_code ec;
        auto size = std::filesystem::file_size(path, ec);
        if (ec) refuse("'" + key + "' names '" + path.string() + "', which cannot be read");
        // Checked before reading, so a file that is too large is never taken into memory. One of
        // exactly the limit passes.
        if (size > Http::kMaxResponseBytes)
            refuse("'" + key + "' names '" + path.string() + "', larger than " +
                   std::to_string(Http::kMaxResponseBytes) + " bytes");
        auto read = files::readWholeFile(path);
        if (!read.ok()) refuse("'" + key + "' names '" + path.string() + "', which cannot be read");
        return read.text;
    }

    std::string source_;
    std::filesystem::path folder_;
};

// Null when no section has that name, which parse takes as an unknown key.
const ScenarioSection* sectionNamed(const std::string& name) {
    for (const auto& s : scenarioSections()) {
        if (s.name == name) return &s;
    }
    return nullptr;
}

// Runs when the answer is delivered, so the line carries that time and not the time of the
// request. A body is shown only by its size in bytes.
void traceAnswer(Runtime& runtime, const std::string& url, const HttpResponse& response) {
    auto detail = Table::record({{"url", url}});
    if (response.isError) {
        detail->rawSet("error", response.errorMessage);
    } else {
        detail->rawSet("status", response.status);
        detail->rawSet("bytes", static_cast<double>(response.body.size()));
    }
    runtime.service<ServiceTrace>().report("Http", response.isError ? "failed" : "answer", detail);
}

// A header as the trace shows it: an Authorization header keeps its scheme
// and its parameters' names, each value "***", so no credential is printed.
std::string tracedHeader(const HttpHeader& h) {
    if (h.name != "Authorization") return h.value;
    std::size_t space = h.value.find(' ');
    std::string out = h.value.substr(0, space);
    if (space == std::string::npos) return out;
    std::string_view params(h.value);
    params.remove_prefix(space + 1);
    const char* separator = " ";
    // Takes one parameter per turn, up to the next comma. A value `Digest realm="x", nonce="y"`
    // comes out as `Digest realm=***, nonce=***`: the first separator is a blank, the later ones a
    // comma and a blank.
    while (!params.empty()) {
        std::size_t comma = params.find(',');
        std::string_view item = params.substr(0, comma);
        while (!item.empty() && item.front() == ' ') item.remove_prefix(1);
        std::size_t equals = item.find('=');
        out += separator + std::string(equals == std::string_view::npos ? std::string_view() : item.substr(0, equals)) +
               "=***";
        separator = ", ";
        if (comma == std::string_view::npos) break;
        params.remove_prefix(comma + 1);
    }
    return out;
}

Values traceArguments(const HttpRequest& request) {
    Values args{request.url};
    // The body is passed, even when empty, as soon as there are headers, so that the headers stay
    // the third argument. A plain request shows its address alone.
    if (!request.body.empty() || !request.headers.empty()) args.push_back(request.body);
    if (!request.headers.empty()) {
        auto headers = Table::make();
        for (const auto& h : request.headers) headers->rawSet(h.name, tracedHeader(h));
        args.push_back(headers);
    }
    return args;
}

// Answers a request as the runtime's scenario says, on the run's clock. A
// request with a time-out of its own that gets no answer fails when it runs out.
void answer(Runtime& runtime, const HttpRequest& request, Http::Listener listener) {
    const std::string& url = request.url;
    runtime.service<ServiceTrace>().call("Http", request.method, traceArguments(request));
    HttpAnswer a = runtime.service<ServiceScenario>().answerFor(url);
    // Without a time-out nothing is scheduled, and the listener is dropped without ever being
    // called.
    if (a.kind == HttpAnswer::Kind::NoAnswer && !request.timeoutMs) return;
    HttpResponse response;
    if (a.kind == HttpAnswer::Kind::NoAnswer) {
        response.errorMessage = kTimedOut;
        // The request's time-out replaces the delay from the scenario. Clamping before the cast
        // keeps the value within int: 7200000 fails after 3600000 ms, and a negative time-out
        // fails without delay.
        a.delayMs = static_cast<int>(std::clamp<long>(*request.timeoutMs, 0, kMaxDelayMs));
    } else if (a.kind == HttpAnswer::Kind::Offline) {
        response.errorMessage = kOffline;
    } else {
        response.isError = false;
        response.status = a.status;
        response.body = std::move(a.body);
    }
    // Delivery outlives this call, so the closure owns the response, the listener and a copy of
    // the address; `request` is only borrowed. The trace line comes before the listener, so
    // whatever the listener calls is printed after it.
    auto deliver = [&runtime, url, response = std::move(response), listener = std::move(listener)] {
        traceAnswer(runtime, url, response);
        if (listener) listener(response);
    };
    // Even an answer without delay is handed to the runtime instead of calling the listener from
    // here.
    if (a.delayMs == 0) {
        runtime.post(std::move(deliver));
    } else {
        runtime.service<TimerService>().performWithDelay(a.delayMs, [deliver](const TimerEvent&) { deliver(); });
    }
}

}  // namespace

ServiceScenario ServiceScenario::parse(const std::string& text, const std::string& source,
                                       const std::filesystem::path& folder) {
    Reader reader(source, folder);
    if (text.size() > kMaxBytes) reader.refuse("larger than " + std::to_string(kMaxBytes) + " bytes");
    auto decoded = json::decode(text);
    // decode gives only an empty result on failure, so one message has to cover both causes.
    if (!decoded) reader.refuse("not JSON, or nested more than " + std::to_string(json::kMaxDepth) + " deep");
    if (!decoded->isTable() || decoded->asTable()->rawLength() > 0) reader.refuse("not a JSON object");
    ServiceScenario s;
    // Set even for an empty object. Such a scenario has every plugin present and fails every
    // address as offline.
    s.given_ = true;
    for (const auto& [k, v] : decoded->asTable()->entries()) {
        const std::string key = k.toString();
        if (key == "trace") {
            s.trace_ = reader.boolean(v, key);
        } else if (key == "plugins") {
            s.plugins_ = reader.plugins(v);
        } else if (key == "http") {
            const auto& answers = reader.record(v, key);
            auto entries = answers->entries();
            // Counted before the first answer is read, so an oversized list opens none of the
            // files it names.
            if (entries.size() > kMaxAddresses)
                reader.refuse("'http' lists more than " + std::to_string(kMaxAddresses) + " addresses");
            for (const auto& [address, a] : entries) s.answers_[address.toString()] = reader.answer(address.toString(), a);
        } else if (const ScenarioSection* section = sectionNamed(key)) {
            reader.section(*section, v);
            s.sections_->rawSet(key, v);
        } else {
            std::string names;
            for (const auto& sec : scenarioSections()) names += ", " + sec.name;
            reader.refuse("unknown key '" + key + "' (expected trace, plugins, http" + names + ")");
        }
    }
    return s;
}

ServiceScenario ServiceScenario::load(const std::filesystem::path& file) {
    const std::string source = "services scenario '" + file.string() + "'";
    std::error_code ec;
    // A directory gets its own message. The error code is not looked at here, because file_size
    // sets it afresh.
    if (std::filesystem::is_directory(file, ec)) throw Error(source + " is a directory");
    auto size = std::filesystem::file_size(file, ec);
    if (ec) throw Error(source + " cannot be read");
    // parse has the same limit for text from other callers; testing it here spares reading an
    // oversized file.
    if (size > kMaxBytes) throw Error(source + ": larger than " + std::to_string(kMaxBytes) + " bytes");
    auto read = files::readWholeFile(file);
    if (!read.ok()) throw Error(source + " cannot be read: " + read.error.reason);
    // The parent folder makes the file names inside answers relative to the scenario, not to the
    // working directory.
    return parse(read.text, source, file.parent_path());
}

void ServiceScenario::install(Runtime& runtime, ServiceScenario scenario) {
    // Read before the move below, which leaves `scenario` unspecified.
    bool trace = scenario.trace_;
    runtime.service<ServiceScenario>() = std::move(scenario);
    runtime.service<ServiceTrace>().setEnabled(trace);
    // The responder holds only the runtime and looks the scenario up at each request, so
    // installing another one takes effect for the requests that follow. The runtime must outlive
    // the responder.
    runtime.service<Http>().setResponder(Http::RequestResponder(
        [&runtime](const HttpRequest& request, Http::Listener done) { answer(runtime, request, std::move(done)); }));
}

HttpAnswer ServiceScenario::answerFor(const std::string& address) const {
    // The whole address must match exactly, query included: an entry for "/a" does not answer
    // "/a?x=1". The result is a copy, so the responder may move the body out of it and a repeated
    // request still gets the full answer.
    auto it = answers_.find(address);
    if (it != answers_.end()) return it->second;
    HttpAnswer offline;
    offline.kind = HttpAnswer::Kind::Offline;
    return offline;
}

Value ServiceScenario::section(const std::string& name) const { return sections_->rawGet(name); }

}  // namespace nk
