#!/usr/bin/env python3
# The picture seeds of the page_answer target, made rather than downloaded: a picture's frame from
# the app ('I', then its address and bytes as page_wire writes them) of each format the page
# process decodes, a few pixels each. PNG, JPEG, GIF (still and of two frames, interlaced) and
# WebP (lossless, lossy and of two frames) come from ImageMagick's convert (scripts/setup installs
# it), SVG is written here. Run it to make them again:
#
#     fuzz/page_answer/seeds.py fuzz/page_answer/corpus
import struct
import subprocess
import sys
import tempfile
from pathlib import Path

SVG = (b'<svg xmlns="http://www.w3.org/2000/svg" width="4" height="3" viewBox="0 0 4 3">'
       b'<rect width="2" height="3" fill="#f00"/><circle cx="3" cy="1.5" r="1" fill="#00f" opacity=".5"/></svg>')


def ppm(width, height, colour):
    return b"P6 %d %d 255\n" % (width, height) + bytes(colour) * (width * height)


def converted(frames, target, options=()):
    with tempfile.TemporaryDirectory() as folder:
        names = []
        for i, frame in enumerate(frames):
            name = Path(folder) / ("frame%d.ppm" % i)
            name.write_bytes(frame)
            names.append(str(name))
        out = Path(folder) / ("out." + target.split(":")[0])
        subprocess.run(["convert", *options, *names, target.split(":")[0] + ":" + str(out)], check=True)
        return out.read_bytes()


def frame(address, data):
    address = address.encode()
    return b"I" + struct.pack("<I", len(address)) + address + struct.pack("<I", len(data)) + data


def seeds():
    red = ppm(4, 3, (255, 0, 0))
    blue = ppm(4, 3, (0, 0, 255))
    yield "picture-png", "https://pictures.example/a.png", converted([red], "png")
    yield "picture-jpeg", "https://pictures.example/a.jpg", converted([red], "jpeg")
    yield "picture-gif", "https://pictures.example/a.gif", converted([red], "gif")
    yield "picture-gif-frames", "https://pictures.example/b.gif", converted([red, blue], "gif", ["-interlace", "GIF", "-delay", "10"])
    yield "picture-webp", "https://pictures.example/a.webp", converted([red], "webp", ["-define", "webp:lossless=true"])
    yield "picture-webp-lossy", "https://pictures.example/b.webp", converted([red], "webp", ["-quality", "50"])
    yield "picture-webp-frames", "https://pictures.example/c.webp", converted([red, blue], "webp", ["-delay", "10", "-loop", "0"])
    yield "picture-svg", "https://pictures.example/a.svg", SVG


def main():
    folder = Path(sys.argv[1])
    folder.mkdir(parents=True, exist_ok=True)
    for name, address, data in seeds():
        (folder / name).write_bytes(frame(address, data))


if __name__ == "__main__":
    main()
