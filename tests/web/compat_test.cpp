// The browser build's compatibility headers (web/compat) checked against what the standard asks
// of the functions they stand in for. Built by cmake/Web.cmake, run under node by make web-test;
// prints one line per failed case and exits 1 when any failed.
#include <bit>
#include <charconv>
#include <cmath>
#include <coroutine>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <system_error>
#include <vector>

namespace {

int g_failures = 0;

void Check(bool ok, const std::string& what) {
    if (!ok) {
        std::printf("FAIL %s\n", what.c_str());
        ++g_failures;
    }
}

// --- std::from_chars for floating point -------------------------------------------------------
struct FloatCase {
    const char* text;
    std::chars_format fmt;
    std::errc ec;
    size_t used;   // characters taken
    double value;  // when ec is success (NAN: a NaN)
};

void FromChars() {
    using F = std::chars_format;
    const std::errc ok{}, bad = std::errc::invalid_argument, range = std::errc::result_out_of_range;
    const FloatCase cases[] = {
        {"1.5", F::general, ok, 3, 1.5},
        {"-0.25x", F::general, ok, 5, -0.25},
        {"42", F::general, ok, 2, 42},
        {".5", F::general, ok, 2, 0.5},
        {"5.", F::general, ok, 2, 5},
        {"1e3", F::general, ok, 3, 1000},
        {"1e", F::general, ok, 1, 1},
        {"2.5E-1", F::general, ok, 6, 0.25},
        {"0x1p4", F::general, ok, 1, 0},  // no hexadecimal prefix in std::from_chars
        {"inf", F::general, ok, 3, INFINITY},
        {"-Infinity", F::general, ok, 9, -INFINITY},
        {"nan", F::general, ok, 3, NAN},
        {"", F::general, bad, 0, 0},
        {"-", F::general, bad, 0, 0},
        {".", F::general, bad, 0, 0},
        {" 1", F::general, bad, 0, 0},  // no leading white space
        {"+1", F::general, bad, 0, 0},  // no plus sign
        {"abc", F::general, bad, 0, 0},
        {"1e999", F::general, range, 5, 0},
        {"1e3", F::fixed, ok, 1, 1},  // fixed: no exponent
        {"12.5e3", F::fixed, ok, 4, 12.5},
        {"1e3", F::scientific, ok, 3, 1000},
        {"1.5", F::scientific, bad, 0, 0},  // scientific: the exponent is required
        {"1p4", F::hex, ok, 3, 16},
        {"-a.8", F::hex, ok, 4, -10.5},
        {"g", F::hex, bad, 0, 0},
    };
    for (const FloatCase& c : cases) {
        const char* first = c.text;
        const char* last = c.text + std::strlen(c.text);
        double d = -7;
        auto rd = std::from_chars(first, last, d, c.fmt);
        std::string name = std::string("from_chars(double, \"") + c.text + "\", fmt " +
                           std::to_string(static_cast<int>(c.fmt)) + ")";
        Check(rd.ec == c.ec, name + " error");
        Check(rd.ptr == first + c.used, name + " characters used: " + std::to_string(rd.ptr - first));
        if (c.ec == ok)
            Check(std::isnan(c.value) ? std::isnan(d) : d == c.value, name + " value " + std::to_string(d));
        else
            Check(d == -7, name + " leaves the value alone");

        float f = -7;
        auto rf = std::from_chars(first, last, f, c.fmt);
        Check(rf.ec == c.ec && rf.ptr == rd.ptr, name + " float agrees with double");
        if (c.ec == ok && !std::isnan(c.value) && std::isfinite(c.value))
            Check(f == static_cast<float>(c.value), name + " float value");
    }
    // The end pointer is honoured: nothing past `last` is read.
    const char digits[] = "12345";
    double d = 0;
    auto r = std::from_chars(digits, digits + 2, d);
    Check(r.ptr == digits + 2 && d == 12, "from_chars stops at last");
    // Float overflow is reported for float even where double would hold it.
    const char big[] = "1e60";
    float f = 1;
    Check(std::from_chars(big, big + 4, f).ec == std::errc::result_out_of_range && f == 1, "float range");
}

// --- std::bit_cast --------------------------------------------------------------------------------
void BitCast() {
    Check(std::bit_cast<uint32_t>(1.0f) == 0x3f800000u, "bit_cast<uint32_t>(1.0f)");
    Check(std::bit_cast<float>(0xc0490fdbu) == -3.14159274f, "bit_cast<float>(0xc0490fdb)");
    static_assert(std::bit_cast<uint32_t>(2.0f) == 0x40000000u, "bit_cast is constexpr");
}

// --- <coroutine> -----------------------------------------------------------------------------------
struct Task {
    struct promise_type {
        std::vector<int>* log = nullptr;
        int value = 0;
        Task get_return_object() { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        std::suspend_always yield_value(int v) {
            value = v;
            return {};
        }
        void return_void() {}
        void unhandled_exception() {}
    };
    explicit Task(std::coroutine_handle<promise_type> h) : handle(h) {}
    Task(Task&& o) noexcept : handle(o.handle) { o.handle = nullptr; }
    ~Task() {
        if (handle) handle.destroy();
    }
    std::coroutine_handle<promise_type> handle;
};

Task Count(int n) {
    for (int i = 1; i <= n; ++i) co_yield i;
}

struct Destroyed {
    bool* flag;
    ~Destroyed() { *flag = true; }
};
Task HoldsLocal(bool* flag) {
    Destroyed d{flag};
    co_yield 1;
    co_yield 2;
}

void Coroutines() {
    Task t = Count(3);
    Check(!t.handle.done(), "coroutine starts suspended");
    std::vector<int> seen;
    while (true) {
        t.handle.resume();
        if (t.handle.done()) break;
        seen.push_back(t.handle.promise().value);
    }
    Check(seen == std::vector<int>{1, 2, 3}, "coroutine yields 1, 2, 3 and finishes");

    // A handle round-trips through its address and through its promise.
    std::coroutine_handle<> erased = t.handle;
    Check(erased.address() == t.handle.address(), "typed handle converts to coroutine_handle<>");
    Check(std::coroutine_handle<Task::promise_type>::from_promise(t.handle.promise()) == t.handle,
          "from_promise finds the same frame");
    Check(std::coroutine_handle<>::from_address(erased.address()) == erased, "from_address round-trips");
    Check(!std::coroutine_handle<>() && std::coroutine_handle<>() == nullptr, "empty handle is false");

    // Destroying a suspended coroutine runs the destructors of its locals.
    bool destroyed = false;
    {
        Task h = HoldsLocal(&destroyed);
        h.handle.resume();
        Check(!destroyed, "local alive while suspended");
    }
    Check(destroyed, "destroy() runs the local's destructor");

    // noop_coroutine can be resumed and is never done.
    std::noop_coroutine_handle noop = std::noop_coroutine();
    noop.resume();
    Check(!noop.done() && static_cast<bool>(noop), "noop_coroutine is never done");

    Check(std::suspend_never{}.await_ready() && !std::suspend_always{}.await_ready(), "trivial awaitables");
}

}  // namespace

int main() {
    FromChars();
    BitCast();
    Coroutines();
    if (g_failures == 0) std::printf("compat: all cases pass\n");
    return g_failures == 0 ? 0 : 1;
}
