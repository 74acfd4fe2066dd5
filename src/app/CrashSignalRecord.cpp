#include "app/CrashSignalRecord.h"

#include <execinfo.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdint>

#include "app/CrashException.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/PropertyList.h"

namespace {

constexpr std::size_t kPathCapacity = 2048;
constexpr std::size_t kFixedCapacity = 8192;
constexpr std::size_t kBufferCapacity = 32768;
constexpr std::size_t kSymbolCapacity = 8192;
constexpr int kMaxLines = 5;

// Everything the handler reads lives in static storage, filled before any handler can run.
char gPath[kPathCapacity];
char gTemporary[CrashSignalRecord::kSlots][kPathCapacity + 16];
char gHead[kFixedCapacity];
std::size_t gHeadLength = 0;
char gTail[kFixedCapacity];
std::size_t gTailLength = 0;
double gUtcOffset = 0;
const platform::Clock* gClock = nullptr;
std::atomic<bool> gArmed{false};

char gBuffers[CrashSignalRecord::kSlots][kBufferCapacity];
char gSymbols[CrashSignalRecord::kSlots][kSymbolCapacity];

std::size_t textLength(const char* s) {
    std::size_t n = 0;
    while (s[n]) ++n;
    return n;
}

// Appends to a fixed buffer; what does not fit is cut (the record is then unreadable, never a crash).
struct Out {
    char* data;
    std::size_t capacity;
    std::size_t length = 0;

    void put(char c) {
        if (length < capacity) data[length++] = c;
    }
    void put(const char* s, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) put(s[i]);
    }
    void put(const char* s) { put(s, textLength(s)); }
    void putInteger(long long value) {
        char digits[24];
        int n = 0;
        unsigned long long v = value < 0 ? 0ULL - static_cast<unsigned long long>(value) : value;
        do {
            digits[n++] = static_cast<char>('0' + v % 10);
            v /= 10;
        } while (v);
        if (value < 0) put('-');
        while (n) put(digits[--n]);
    }
    // XML text content: markup characters escaped; control characters that XML forbids and bytes
    // outside ASCII (a symbol line is ASCII unless a path is not, and then it may not be UTF-8)
    // replaced, so the record always reads back as valid text.
    void putEscaped(const char* s, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) {
            char c = s[i];
            auto byte = static_cast<unsigned char>(c);
            if (c == '&') put("&amp;");
            else if (c == '<') put("&lt;");
            else if (c == '>') put("&gt;");
            else if ((byte < 0x20 && c != '\t') || byte >= 0x7f) put('?');
            else put(c);
        }
    }
    void putEntry(const char* indent, const char* key, const char* tag, const char* value, std::size_t n) {
        put(indent), put("<key>"), put(key), put("</key>\n");
        put(indent), put("<"), put(tag), put(">"), putEscaped(value, n), put("</"), put(tag), put(">\n");
    }
};

bool copyText(char* to, std::size_t capacity, const std::string& from) {
    if (from.size() + 1 > capacity) return false;
    for (std::size_t i = 0; i < from.size(); ++i) to[i] = from[i];
    to[from.size()] = '\0';
    return true;
}

void putDigits(char* at, int value, int width) {
    for (int i = width - 1; i >= 0; --i) {
        at[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
}

// The symbolic text of each frame, one line per frame, as backtrace_symbols_fd prints them
// (it writes without allocating); a pipe brings the text back into memory. Lines that cannot
// be had this way are given as bare addresses.
void putFrames(Out& out, int slot, void* const* frames, int count) {
    if (count > kMaxLines) count = kMaxLines;
    if (count <= 0) return;
    char* symbols = gSymbols[slot];
    std::size_t got = 0;
    int fds[2];
    if (::pipe(fds) == 0) {
        backtrace_symbols_fd(const_cast<void* const*>(frames), count, fds[1]);
        ::close(fds[1]);
        for (;;) {
            ssize_t n = ::read(fds[0], symbols + got, kSymbolCapacity - got);
            if (n > 0) got += static_cast<std::size_t>(n);
            else if (n < 0 && errno == EINTR) continue;
            if (n <= 0 || got == kSymbolCapacity) break;
        }
        ::close(fds[0]);
    }
    int lines = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i < got && lines < count; ++i) {
        if (symbols[i] != '\n') continue;
        out.put("\t\t\t<string>"), out.putEscaped(symbols + start, i - start), out.put("</string>\n");
        start = i + 1;
        ++lines;
    }
    for (; lines < count; ++lines) {
        out.put("\t\t\t<string>0x");
        auto address = reinterpret_cast<std::uintptr_t>(frames[lines]);
        for (int shift = static_cast<int>(sizeof(address) * 8) - 4; shift >= 0; shift -= 4)
            out.put("0123456789abcdef"[(address >> shift) & 0xf]);
        out.put("</string>\n");
    }
}

bool writeWhole(int fd, const char* data, std::size_t length) {
    while (length) {
        ssize_t n = ::write(fd, data, length);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        length -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

bool CrashSignalRecord::prepare(const Prepared& prepared) {
    gArmed.store(false);
    // The fixed fields go through the property-list writer once, so their escaping and the
    // document's frame are exactly what a reader expects; the handler splices its fields in.
    platform::Json fixed = {{"model", prepared.model},
                            {"sysname", prepared.sysname},
                            {"sysver", prepared.sysver},
                            {"appver", prepared.appver}};
    auto xml = platform::PropertyList::toXml(fixed);
    if (!xml) return false;
    auto open = xml->find("<dict>");
    if (open == std::string::npos) return false;
    std::size_t split = open + 6;
    if (split < xml->size() && (*xml)[split] == '\n') ++split;
    std::string head = xml->substr(0, split);
    std::string tail = xml->substr(split);
    if (!copyText(gHead, kFixedCapacity, head) || !copyText(gTail, kFixedCapacity, tail)) return false;
    if (!copyText(gPath, kPathCapacity, prepared.path)) return false;
    for (int slot = 0; slot < kSlots; ++slot)
        copyText(gTemporary[slot], sizeof gTemporary[slot], prepared.path + ".crash" + std::to_string(slot));
    gHeadLength = head.size();
    gTailLength = tail.size();
    gUtcOffset = prepared.utcOffsetSeconds;
    gClock = prepared.clock;
    // The first backtrace() loads the unwinder, which allocates: do it now, not in a handler.
    void* warm[4];
    backtrace(warm, 4);
    gArmed.store(true);
    return true;
}

void CrashSignalRecord::clear() {
    gArmed.store(false);
    gClock = nullptr;
}

void CrashSignalRecord::formatLocalTime(double seconds, double utcOffset, char out[20]) noexcept {
    auto t = static_cast<long long>(std::floor(seconds + utcOffset));
    long long days = t / 86400;
    long long rest = t % 86400;
    if (rest < 0) rest += 86400, --days;
    // Civil date from a day count (proleptic Gregorian), by eras of 400 years.
    days += 719468;
    long long era = (days >= 0 ? days : days - 146096) / 146097;
    long long dayOfEra = days - era * 146097;
    long long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    long long mp = (5 * dayOfYear + 2) / 153;
    int day = static_cast<int>(dayOfYear - (153 * mp + 2) / 5 + 1);
    int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    int year = static_cast<int>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
    putDigits(out, year, 4);
    out[4] = '-';
    putDigits(out + 5, month, 2);
    out[7] = '-';
    putDigits(out + 8, day, 2);
    out[10] = ' ';
    putDigits(out + 11, static_cast<int>(rest / 3600), 2);
    out[13] = ':';
    putDigits(out + 14, static_cast<int>(rest / 60 % 60), 2);
    out[16] = ':';
    putDigits(out + 17, static_cast<int>(rest % 60), 2);
    out[19] = '\0';
}

void CrashSignalRecord::write(int signal, int slot, void* const* frames, int count) noexcept {
    if (!gArmed.load() || slot < 0 || slot >= kSlots) return;
    int savedErrno = errno;
    Out out{gBuffers[slot], kBufferCapacity};
    out.put(gHead, gHeadLength);

    out.put("\t<key>name</key>\n\t<string>"), out.put(CrashException::kSignalExceptionName), out.put("</string>\n");
    out.put("\t<key>reason</key>\n\t<string>Signal "), out.putInteger(signal), out.put(" was raised.</string>\n");
    out.put("\t<key>info</key>\n\t<dict>\n");
    out.put("\t\t<key>"), out.put(CrashException::kSignalKey), out.put("</key>\n");
    out.put("\t\t<integer>"), out.putInteger(signal), out.put("</integer>\n");
    out.put("\t\t<key>"), out.put(CrashException::kAddressesKey), out.put("</key>\n\t\t<array>\n");
    putFrames(out, slot, frames, count);
    out.put("\t\t</array>\n\t</dict>\n");
    if (gClock) {
        char date[20];
        formatLocalTime(gClock->now(), gUtcOffset, date);
        out.putEntry("\t", "date", "string", date, 19);
    }
    out.put(gTail, gTailLength);

    // A record that did not fit is not written: a cut file would only be unreadable.
    if (out.length < out.capacity) {
        // The slot's own name, made anew: whatever was left or planted there (a link, a stale
        // file) is removed, never followed or written through.
        ::unlink(gTemporary[slot]);
        int fd = ::open(gTemporary[slot], O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd >= 0) {
            bool whole = writeWhole(fd, out.data, out.length) && ::fsync(fd) == 0;
            ::close(fd);
            if (whole) ::rename(gTemporary[slot], gPath);
            else ::unlink(gTemporary[slot]);
        }
    }
    errno = savedErrno;
}
