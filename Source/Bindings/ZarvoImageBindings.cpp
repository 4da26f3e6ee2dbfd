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
    if (format < Image::RGB || format > Image::SingleChannel)
        ZarvoBindingLimits::refuse ("Image: the pixel format must be RGB, ARGB or SingleChannel");

    return (Image::PixelFormat) format;
}

// An image that scripts make: its format and size are checked before any pixel is allocated.
void constructImage (const luabind::argument& self, int format, int width, int height, bool clearImage)
{
    ZarvoBindingLimits::checkImageSize (width, height, "Image");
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
    return image.rescaled (width, height, (juce::Graphics::ResamplingQuality) juce::jlimit (0, 2, quality));
}

Image createImage (const ImageType& type, int format, int width, int height, bool clearImage)
{
    ZarvoBindingLimits::checkImageSize (width, height, "ImageType");
    return Image (type.create (checkedFormat (format), width, height, clearImage));
}
} // namespace

void ZarvoImageBindings::wrapForLua (lua_State* state)
{
    using namespace luabind;
    using juce::ImageFileFormat;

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
            .def ("multiplyAlphaAt", &Image::multiplyAlphaAt)
            .def ("multiplyAllAlphas", &Image::multiplyAllAlphas)
            .def ("desaturate", &Image::desaturate)
            .def ("moveImageSection", &Image::moveImageSection)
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
