#pragma once

#include "Foundation/ZarvoSysexTokenType.h"

#include <juce_core/juce_core.h>

/** One token of a SysEx formula: the byte at its position and how that byte is written. */
class ZarvoSysexToken
{
public:
    /** The token an array gives for an index it does not hold: a constant at position -1. */
    ZarvoSysexToken() = default;

    /** Makes a token; additional data is stored as setAdditionalData stores it. */
    ZarvoSysexToken (int position, char identifier, int type, int additionalData);

    virtual ~ZarvoSysexToken() = default;

    ZarvoSysexToken (const ZarvoSysexToken&) = default;
    ZarvoSysexToken& operator= (const ZarvoSysexToken&) = default;

    /** Returns the index of the token, which is the index of its byte. */
    int getPosition() const noexcept               { return position; }

    /** Returns the first character of the token text, or 0 for an empty token. */
    char getIdentifier() const noexcept            { return identifier; }

    /** Returns the ZarvoSysexTokenType. */
    int getType() const noexcept                   { return type; }

    /** Returns the nibble, checksum count or global-variable index of the token. */
    int getAdditionalData() const noexcept         { return additionalData; }

    /** Sets the additional data; a global-variable token adds the offset of its letter (k 0, o 16, p 32, n 48). */
    void setAdditionalData (int newData) noexcept;

    /** True for the tokens that carry the value: ByteValue and the 7- and 4-bit halves. */
    bool isValueToken() const noexcept;

private:
    int position = -1;
    char identifier = 0;
    int type = ZarvoSysexTokenType::Constant;
    int additionalData = 0;

    JUCE_LEAK_DETECTOR (ZarvoSysexToken)
};
