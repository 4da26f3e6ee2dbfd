#include "MIDI/ZarvoSysexToken.h"

ZarvoSysexToken::ZarvoSysexToken (int tokenPosition, char tokenIdentifier, int tokenType, int data)
    : position (tokenPosition), identifier (tokenIdentifier), type (tokenType)
{
    setAdditionalData (data);
}

void ZarvoSysexToken::setAdditionalData (int newData) noexcept
{
    additionalData = newData;

    if (type != ZarvoSysexTokenType::GlobalVariable)
        return;

    switch (identifier)
    {
        case 'o': additionalData += 16; break;
        case 'p': additionalData += 32; break;
        case 'n': additionalData += 48; break;
        default:  break;
    }
}

bool ZarvoSysexToken::isValueToken() const noexcept
{
    return type == ZarvoSysexTokenType::ByteValue
        || type == ZarvoSysexTokenType::LSB7bitValue
        || type == ZarvoSysexTokenType::MSB7bitValue
        || type == ZarvoSysexTokenType::LSB4bitValue
        || type == ZarvoSysexTokenType::MSB4bitValue;
}
