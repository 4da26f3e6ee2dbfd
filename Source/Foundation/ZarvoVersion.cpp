/*
 * Turns the version macro into the string that callers get.
 */
#include "Foundation/ZarvoVersion.h"

juce::String ZarvoVersion::getText()
{
    return ZARVO_VERSION_TEXT;
}
