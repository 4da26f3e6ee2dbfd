/*
 * Gives Lua the framework's image classes, with a checking layer between script arguments and the
 * pixels. The sized constructors, ImageType's create and rescaled test the size before the
 * framework can allocate, and pixel formats arrive as plain integers that checkedFormat turns into
 * the enum. Alpha multipliers and section offsets are brought into range before they are passed
 * on, while many other methods are bound directly to the framework.
 */
#include "Bindings/ZarvoImageBindings.h"
#include "Bindings/ZarvoBindingLimits.h"
#include "Bindings/ZarvoCheckedConstruction.h"
#include "Foundation/ZarvoLuabind.h"

#include <juce_graphics/juce_graphics.h>

namespace
{
using juce::Image;
using juce::ImageType;

Image::PixelFormat checkedFormat (int format)
{
    // The enum runs UnknownFormat 0, RGB 1, ARGB 2, SingleChannel 3, so 0 and 4 are both refused;
    // UnknownFormat can be named in Lua but not used to make an image.
    if (format < Image::RGB || format > Image::SingleChannel)
        ZarvoBindingLimits::refuse ("Image: the pixel format must be RGB, ARGB or SingleChannel");

    return (Image::PixelFormat) format;
}

// An image that scripts make: its format and size are checked before any pixel is allocated.
void constructImage (const luabind::argument& self, int format, int width, int height, bool clearImage)
{
    ZarvoBindingLimits::checkImageSize (width, height, "Image");
    // The format is checked while the arguments are evaluated, so a call with both a bad size and
    // a bad format is judged on its size first.
    ZarvoCheckedConstruction::construct<Image> (self, checkedFormat (format), width, height, clearImage);
}

void constructImageOfType (const luabind::argument& self, int format, int width, int height, bool clearImage, const ImageType& type)
{
    ZarvoBindingLimits::checkImageSize (width, height, "Image");
    ZarvoCheckedConstruction::construct<Image> (self, checkedFormat (format), width, height, clearImage, type);
}

Image rescaled (const Image& image, int width, int height, int quality)
{
    ZarvoBindingLimits::checkImageSize (width, height, "rescaled");
    // An unknown quality is clamped, not refused: 7 becomes 2 (high) and -1 becomes 0 (low), so
    // the cast yields a real enum value.
    return image.rescaled (width, height, (juce::Graphics::ResamplingQuality) juce::jlimit (0, 2, quality));
}

// An alpha multiplier as the framework's pixels take it: 0 to 1 (they convert it to an integer).
float checkedAlpha (float multiplier)
{
    // This must come before jlimit, whose comparisons are both false for NaN and would let it
    // through unchanged.
    if (! std::isfinite (multiplier))
        ZarvoBindingLimits::refuse ("Image: the alpha multiplier must be a finite number");

    return juce::jlimit (0.0f, 1.0f, multiplier);
}

void multiplyAllAlphas (Image& image, float multiplier)
{
    // A null image has no pixels, and the framework would read its missing bitmap.
    if (image.isValid())
        image.multiplyAllAlphas (checkedAlpha (multiplier));
}

void multiplyAlphaAt (Image& image, int x, int y, float multiplier)
{
    image.multiplyAlphaAt (x, y, checkedAlpha (multiplier));
}

// The framework adds the offsets and sizes without a check; beyond these bounds no image reaches.
void moveImageSection (Image& image, int dx, int dy, int sx, int sy, int width, int height)
{
    // 1 << 24 is 16777216, so an offset plus a size reaches at most 33554432 and fits an int,
    // where two unclamped values of 2000000000 would overflow.
    const auto bounded = [] (int value) { return juce::jlimit (-(1 << 24), 1 << 24, value); };
    image.moveImageSection (bounded (dx), bounded (dy), bounded (sx), bounded (sy), bounded (width), bounded (height));
}

Image createImage (const ImageType& type, int format, int width, int height, bool clearImage)
{
    ZarvoBindingLimits::checkImageSize (width, height, "ImageType");
    // The type's create returns reference-counted pixel data, and the Image made around it keeps
    // that data alive.
    return Image (type.create (checkedFormat (format), width, height, clearImage));
}
} // namespace

void ZarvoImageBindings::wrapForLua (lua_State* state)
{
    using namespace luabind;
    using juce::ImageFileFormat;

    // An Image copied in Lua shares its pixels with the source, so setPixelAt on one shows in the
    // other until duplicateIfShared separates them.
    module (state)
    [
        class_<ImageType> ("ImageType")
            .def ("create", &createImage)
            .def ("getTypeID", &ImageType::getTypeID)
            .def ("convert", &ImageType::convert),

        class_<Image> ("Image")
            .def (ZarvoCheckedConstruction::constructorName, &constructImage)
            .def (ZarvoCheckedConstruction::constructorName, &constructImageOfType)
            .def (constructor<const Image&>())
            .def (constructor<>())
            .def ("isValid", &Image::isValid)
            .def ("isNull", &Image::isNull)
            .def ("getWidth", &Image::getWidth)
            .def ("getHeight", &Image::getHeight)
            .def ("isRGB", &Image::isRGB)
            .def ("isARGB", &Image::isARGB)
            .def ("isSingleChannel", &Image::isSingleChannel)
            .def ("hasAlphaChannel", &Image::hasAlphaChannel)
            .def ("rescaled", &rescaled)
            .def ("duplicateIfShared", &Image::duplicateIfShared)
            .def ("getPixelAt", &Image::getPixelAt)
            .def ("setPixelAt", &Image::setPixelAt)
            .def ("multiplyAlphaAt", &multiplyAlphaAt)
            .def ("multiplyAllAlphas", &multiplyAllAlphas)
            .def ("desaturate", &Image::desaturate)
            .def ("moveImageSection", &moveImageSection)
            .def ("getReferenceCount", &Image::getReferenceCount)
            .enum_ ("PixelFormat")
            [
                value ("UnknownFormat", Image::UnknownFormat),
                value ("RGB", Image::RGB),
                value ("ARGB", Image::ARGB),
                value ("SingleChannel", Image::SingleChannel)
            ],

        class_<ImageFileFormat> ("ImageFileFormat")
            .def ("getFormatName", &ImageFileFormat::getFormatName)
            .def ("canUnderstand", &ImageFileFormat::canUnderstand)
            .def ("loadFrom", +[] (const juce::File& file) { return ImageFileFormat::loadFrom (file); })
    ];
}
