// msvcrt: the math library, computed by the host's; domain and range errors set
// errno as the run-time does.
#include "emulator/api/crt_errno.h"
#include "emulator/api/crt_state.h"
#include "emulator/api/libraries.h"
#include "emulator/core/process.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>

namespace emulator::api {

namespace {

// Only EDOM and ERANGE are copied into the guest errno; any other host errno leaves it unchanged.
// Callers must clear errno before the host call, or a stale value would leak into the guest.
void finish(ApiCall& call, double value) {
    if (errno == EDOM)
        SetErrno(call, kCrtEdom);
    else if (errno == ERANGE)
        SetErrno(call, kCrtErange);
    call.setDouble(value);
}

// The double argument is read from argument slots 0 and 1.
template <double (*F)(double)> void unary(ApiCall& call) {
    errno = 0;
    finish(call, F(call.doubleArg(0)));
}

template <double (*F)(double, double)> void binary(ApiCall& call) {
    errno = 0;
    // The second double starts at slot 2 because the first double fills the two 32-bit slots 0 and
    // 1.
    finish(call, F(call.doubleArg(0), call.doubleArg(2)));
}

// The wrappers give each overloaded std function a single double(double) or double(double, double)
// signature that can be used as a template argument.
double sin_(double x) {
    return std::sin(x);
}
double cos_(double x) {
    return std::cos(x);
}
double tan_(double x) {
    return std::tan(x);
}
double asin_(double x) {
    return std::asin(x);
}
double acos_(double x) {
    return std::acos(x);
}
double atan_(double x) {
    return std::atan(x);
}
double sinh_(double x) {
    return std::sinh(x);
}
double cosh_(double x) {
    return std::cosh(x);
}
double tanh_(double x) {
    return std::tanh(x);
}
double exp_(double x) {
    return std::exp(x);
}
double log_(double x) {
    return std::log(x);
}
double log10_(double x) {
    return std::log10(x);
}
double sqrt_(double x) {
    return std::sqrt(x);
}
double ceil_(double x) {
    return std::ceil(x);
}
double floor_(double x) {
    return std::floor(x);
}
double fabs_(double x) {
    return std::fabs(x);
}
double logb_(double x) {
    return std::logb(x);
}
double atan2_(double y, double x) {
    return std::atan2(y, x);
}
double pow_(double x, double y) {
    return std::pow(x, y);
}
double fmod_(double x, double y) {
    return std::fmod(x, y);
}
double hypot_(double x, double y) {
    return std::hypot(x, y);
}
double copysign_(double x, double y) {
    return std::copysign(x, y);
}
double nextafter_(double x, double y) {
    return std::nextafter(x, y);
}

void modf_(ApiCall& call) {
    double whole = 0;
    // The whole part is stored through the pointer in slot 2, after the double. errno is not
    // touched.
    const double fraction = std::modf(call.doubleArg(0), &whole);
    call.memory().writeDouble(call.arg(2), whole);
    call.setDouble(fraction);
}

void frexp_(ApiCall& call) {
    int exponent = 0;
    const double mantissa = std::frexp(call.doubleArg(0), &exponent);
    // The exponent is stored as a 32-bit integer.
    call.memory().write32(call.arg(2), static_cast<std::uint32_t>(exponent));
    call.setDouble(mantissa);
}

void ldexp_(ApiCall& call) {
    errno = 0;
    // The integer exponent sits in slot 2, after the double. Overflow to infinity reports ERANGE
    // through finish.
    finish(call, std::ldexp(call.doubleArg(0), call.intArg(2)));
}

void scalb(ApiCall& call) {
    errno = 0;
    // scalbn takes the exponent as an int read from slot 2.
    finish(call, std::scalbn(call.doubleArg(0), call.intArg(2)));
}

void chgsign(ApiCall& call) {
    // Negation flips the sign bit and does not set errno.
    call.setDouble(-call.doubleArg(0));
}

void finite(ApiCall& call) {
    call.setResult(std::isfinite(call.doubleArg(0)) ? 1 : 0);
}

void isnan_(ApiCall& call) {
    call.setResult(std::isnan(call.doubleArg(0)) ? 1 : 0);
}

// _fpclass: the run-time's classes of a double.
void fpclass(ApiCall& call) {
    // The tests run in this order. A NaN is quiet (0x2) when mantissa bit 51 is set and signaling
    // (0x1) otherwise. -0.0 compares equal to 0, so signbit tells -0 (0x20) from +0 (0x40).
    // Subnormals give 0x10 or 0x80, and normal values give 0x8 or 0x100.
    const double x = call.doubleArg(0);
    std::uint32_t kind;
    if (std::isnan(x)) {
        std::uint64_t bits;
        std::memcpy(&bits, &x, 8);
        kind = bits & 0x0008000000000000ull ? 0x2 : 0x1; // quiet or signaling
    } else if (std::isinf(x)) {
        kind = x < 0 ? 0x4 : 0x200;
    } else if (x == 0) {
        kind = std::signbit(x) ? 0x20 : 0x40;
    } else if (!std::isnormal(x)) {
        kind = x < 0 ? 0x10 : 0x80;
    } else {
        kind = x < 0 ? 0x8 : 0x100;
    }
    call.setResult(kind);
}

std::vector<std::uint8_t> hugeValue() {
    // _HUGE is positive infinity, stored as 8 bytes in the host's byte order.
    const double value = std::numeric_limits<double>::infinity();
    std::vector<std::uint8_t> bytes(8);
    std::memcpy(bytes.data(), &value, 8);
    return bytes;
}

} // namespace

void AddCrtMathFunctions(SystemLibrary& m) {
    m.variable("_HUGE", 8, hugeValue());
    // Every function that produces a double is registered with Returns::Double.
    m.cdecl("sin", unary<sin_>, Returns::Double);
    m.cdecl("cos", unary<cos_>, Returns::Double);
    m.cdecl("tan", unary<tan_>, Returns::Double);
    m.cdecl("asin", unary<asin_>, Returns::Double);
    m.cdecl("acos", unary<acos_>, Returns::Double);
    m.cdecl("atan", unary<atan_>, Returns::Double);
    m.cdecl("sinh", unary<sinh_>, Returns::Double);
    m.cdecl("cosh", unary<cosh_>, Returns::Double);
    m.cdecl("tanh", unary<tanh_>, Returns::Double);
    m.cdecl("exp", unary<exp_>, Returns::Double);
    m.cdecl("log", unary<log_>, Returns::Double);
    m.cdecl("log10", unary<log10_>, Returns::Double);
    m.cdecl("sqrt", unary<sqrt_>, Returns::Double);
    m.cdecl("ceil", unary<ceil_>, Returns::Double);
    m.cdecl("floor", unary<floor_>, Returns::Double);
    m.cdecl("fabs", unary<fabs_>, Returns::Double);
    m.cdecl("_logb", unary<logb_>, Returns::Double);
    m.cdecl("atan2", binary<atan2_>, Returns::Double);
    m.cdecl("pow", binary<pow_>, Returns::Double);
    m.cdecl("fmod", binary<fmod_>, Returns::Double);
    m.cdecl("_hypot", binary<hypot_>, Returns::Double);
    m.cdecl("_copysign", binary<copysign_>, Returns::Double);
    m.cdecl("_nextafter", binary<nextafter_>, Returns::Double);
    m.cdecl("modf", modf_, Returns::Double);
    m.cdecl("frexp", frexp_, Returns::Double);
    m.cdecl("ldexp", ldexp_, Returns::Double);
    m.cdecl("_scalb", scalb, Returns::Double);
    m.cdecl("_chgsign", chgsign, Returns::Double);
    // These three return integers through setResult, so they are registered without
    // Returns::Double.
    m.cdecl("_finite", finite);
    m.cdecl("_isnan", isnan_);
    m.cdecl("_fpclass", fpclass);
}

} // namespace emulator::api
