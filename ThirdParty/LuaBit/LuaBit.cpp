// The "bit" module: bitwise operations on Lua numbers with LuaBitOp's interface and semantics.
#include <lua.hpp>

#include <cmath>
#include <cstdint>

namespace
{
// A number reduced to its least-significant 32 bits, rounded to the nearest integer first.
uint32_t toBits (lua_State* state, int index)
{
    // Raises a Lua error, and so does not return, when the argument is missing or not a number.
    const auto number = (double) luaL_checknumber (state, index);
    if (! std::isfinite (number))
        return 0;

    // fmod keeps the sign and brings the magnitude below 2^32, so the result fits an int64_t:
    // 4294967297 becomes 1.
    const auto integral = std::nearbyint (std::fmod (number, 4294967296.0));
    // Going through int64_t makes negative numbers wrap, so -1 gives 0xffffffff; converting a
    // negative double straight to uint32_t is undefined.
    return (uint32_t) (int64_t) integral;
}

int pushBits (lua_State* state, uint32_t bits)
{
    // Results are signed: 0xffffffff is pushed as -1.
    lua_pushnumber (state, (lua_Number) (int32_t) bits);
    return 1;
}

int toBit (lua_State* state)
{
    return pushBits (state, toBits (state, 1));
}

int bitNot (lua_State* state)
{
    return pushBits (state, ~toBits (state, 1));
}

template <typename Combine>
int combineAll (lua_State* state, Combine combine)
{
    // The first operand is required; if it is the only one, it is returned reduced to 32 bits. The
    // others are taken from last to second, which changes nothing for and, or and xor.
    auto bits = toBits (state, 1);
    for (int index = lua_gettop (state); index > 1; --index)
        bits = combine (bits, toBits (state, index));

    return pushBits (state, bits);
}

int bitAnd (lua_State* state)
{
    return combineAll (state, [] (uint32_t a, uint32_t b) { return a & b; });
}

int bitOr (lua_State* state)
{
    return combineAll (state, [] (uint32_t a, uint32_t b) { return a | b; });
}

int bitXor (lua_State* state)
{
    return combineAll (state, [] (uint32_t a, uint32_t b) { return a ^ b; });
}

int shiftCount (lua_State* state)
{
    // Keeps the count within 0 to 31, since shifting 32 bits by 32 or more is undefined. A count
    // of 33 acts as 1.
    return (int) (toBits (state, 2) & 31u);
}

int leftShift (lua_State* state)
{
    const auto bits = toBits (state, 1);
    return pushBits (state, bits << shiftCount (state));
}

int rightShift (lua_State* state)
{
    const auto bits = toBits (state, 1);
    return pushBits (state, bits >> shiftCount (state));
}

int arithmeticRightShift (lua_State* state)
{
    const auto bits = toBits (state, 1);
    const auto count = shiftCount (state);
    const auto shifted = bits >> count;
    // Fills the vacated high bits with the sign: 0x80000000 shifted by 4 gives 0x08000000, and
    // 0xf0000000 is added to make 0xf8000000.
    const auto signBits = (bits & 0x80000000u) != 0 && count > 0 ? ~(0xffffffffu >> count) : 0u;
    return pushBits (state, shifted | signBits);
}

uint32_t rotateLeft (uint32_t bits, int count)
{
    // A count of 0 is handled apart because the right shift would then be by 32.
    return count == 0 ? bits : (bits << count) | (bits >> (32 - count));
}

int rotateLeftBy (lua_State* state)
{
    const auto bits = toBits (state, 1);
    return pushBits (state, rotateLeft (bits, shiftCount (state)));
}

int rotateRightBy (lua_State* state)
{
    const auto bits = toBits (state, 1);
    // Right by 8 is left by 24; the mask turns the 32 that a count of 0 gives back into 0.
    return pushBits (state, rotateLeft (bits, (32 - shiftCount (state)) & 31));
}

int byteSwap (lua_State* state)
{
    const auto bits = toBits (state, 1);
    // 0x12345678 becomes 0x78563412.
    return pushBits (state, (bits >> 24) | ((bits >> 8) & 0xff00u) | ((bits << 8) & 0xff0000u) | (bits << 24));
}

int toHex (lua_State* state)
{
    const auto bits = toBits (state, 1);
    // A negative count asks for upper-case digits: for 0xabcdef, 4 gives "cdef" and -4 gives
    // "CDEF".
    auto digits = lua_isnoneornil (state, 2) ? 8 : (int) toBits (state, 2);
    const char* alphabet = "0123456789abcdef";

    if (digits < 0)
    {
        digits = -digits;
        alphabet = "0123456789ABCDEF";
    }

    if (digits > 8)
        digits = 8;

    char text[8];
    // Filled from the right, lowest four bits first. There is no terminating zero, so the length
    // is passed along with the text.
    for (int i = 0; i < digits; ++i)
        text[digits - 1 - i] = alphabet[(bits >> (4 * i)) & 15u];

    lua_pushlstring (state, text, (size_t) digits);
    return 1;
}

const luaL_Reg functions[] = {
    { "tobit", toBit },
    { "bnot", bitNot },
    { "band", bitAnd },
    { "bor", bitOr },
    { "bxor", bitXor },
    { "lshift", leftShift },
    { "rshift", rightShift },
    { "arshift", arithmeticRightShift },
    { "rol", rotateLeftBy },
    { "ror", rotateRightBy },
    { "bswap", byteSwap },
    { "tohex", toHex },
    { nullptr, nullptr }
};
} // namespace

extern "C" int luaopen_bit (lua_State* state)
{
    // Leaves the module's table on the stack, which is the one result returned.
    luaL_register (state, "bit", functions);
    return 1;
}
