#pragma once

/** The kinds of SysEx formula token; also how a list item maps the message value and number. */
namespace ZarvoSysexTokenType
{
enum Type : int
{
    ByteValue = 0,
    ChannelByte = 1,
    ChannelNibble = 2,
    LSB7bitValue = 3,
    MSB7bitValue = 4,
    LSB4bitValue = 5,
    MSB4bitValue = 6,
    GlobalVariable = 7,
    ChecksumComplement = 8,
    HexDigit1 = 9,
    HexDigit2 = 10,
    HexDigit3 = 11,
    HexDigit4 = 12,
    Ignore = 13,
    Formula = 14,
    LUA = 15,
    ChecksumSum = 16,
    CurrentProgram = 17,
    CurrentBank = 18,
    Constant = 19
};
} // namespace ZarvoSysexTokenType
