// The picture the X server shows as the pointer right now, for the display tests: what a person sees at the pointer
// never appears in a window's screenshot. Prints "WIDTHxHEIGHT hot X,Y" and writes the picture as a PAM file
// (RGB_ALPHA) that ImageMagick reads. Usage: pointer_image OUTPUT.pam (on the display in DISPLAY).
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

#include <algorithm>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: pointer_image OUTPUT.pam\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "pointer_image: no display\n");
        return 1;
    }
    int eventBase = 0;
    int errorBase = 0;
    XFixesCursorImage* image =
        XFixesQueryExtension(display, &eventBase, &errorBase) ? XFixesGetCursorImage(display) : nullptr;
    if (!image) {
        std::fprintf(stderr, "pointer_image: the display does not tell its pointer's picture\n");
        XCloseDisplay(display);
        return 1;
    }
    std::FILE* out = std::fopen(argv[1], "wb");
    if (!out) {
        std::fprintf(stderr, "pointer_image: cannot write %s\n", argv[1]);
        XFree(image);
        XCloseDisplay(display);
        return 1;
    }
    std::fprintf(out, "P7\nWIDTH %d\nHEIGHT %d\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n", image->width,
                 image->height);
    // Each pixel is a long holding premultiplied 0xAARRGGBB.
    for (int i = 0; i < image->width * image->height; ++i) {
        const unsigned long pixel = image->pixels[i];
        const unsigned alpha = (pixel >> 24) & 0xFF;
        auto unpremultiply = [alpha](unsigned channel) {
            return alpha == 0 ? 0u : std::min(255u, (channel * 255 + alpha / 2) / alpha);
        };
        const unsigned char rgba[4] = {static_cast<unsigned char>(unpremultiply((pixel >> 16) & 0xFF)),
                                       static_cast<unsigned char>(unpremultiply((pixel >> 8) & 0xFF)),
                                       static_cast<unsigned char>(unpremultiply(pixel & 0xFF)),
                                       static_cast<unsigned char>(alpha)};
        std::fwrite(rgba, 1, 4, out);
    }
    std::fclose(out);
    std::printf("%dx%d hot %d,%d\n", image->width, image->height, image->xhot, image->yhot);
    XFree(image);
    XCloseDisplay(display);
    return 0;
}
