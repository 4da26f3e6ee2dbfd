/*
 * Makes the program's entry point, which creates and runs ZarvoApplication.
 */
#include "Hosting/Standalone/ZarvoApplication.h"

START_JUCE_APPLICATION (ZarvoApplication)
