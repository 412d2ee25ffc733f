#!/usr/bin/env python3
"""Prints the versions that a Windows program carries, one "name=value" a line:
   fixed.file, fixed.product   the numeric versions of its VERSIONINFO, as 1.2.3.0
   FileVersion, ProductVersion the texts of its StringFileInfo
   manifest                    the version of the assembly identity of its manifest, if it has one
A name the program does not carry is left out.

   pe_version.py PROGRAM.exe
"""
import re
import struct
import sys

data = open(sys.argv[1], 'rb').read()
if data[:2] != b'MZ':
    sys.exit(f'{sys.argv[1]} is not a Windows program')

# VS_FIXEDFILEINFO: its signature, the structure's version, then the file's and the product's
# version as two pairs of 16-bit numbers each.
at = data.find(struct.pack('<I', 0xFEEF04BD))
if at >= 0:
    _, _, file_ms, file_ls, product_ms, product_ls = struct.unpack_from('<6I', data, at)
    for name, ms, ls in (('fixed.file', file_ms, file_ls), ('fixed.product', product_ms, product_ls)):
        print(f'{name}={ms >> 16}.{ms & 0xFFFF}.{ls >> 16}.{ls & 0xFFFF}')

# A String of the StringFileInfo: its key in UTF-16, zeros up to a 32-bit boundary, its value.
for key in ('FileVersion', 'ProductVersion'):
    at = data.find((key + '\0').encode('utf-16-le'))
    if at < 0:
        continue
    at += 2 * (len(key) + 1)
    while data[at:at + 2] == b'\0\0':
        at += 2
    end = at
    while data[end:end + 2] != b'\0\0':
        end += 2
    print(f'{key}={data[at:end].decode("utf-16-le")}')

manifest = re.search(rb'<assemblyIdentity[^>]*\bname="XiaoheStudio\.Shulin"[^>]*>', data)
if manifest:
    print('manifest=' + re.search(rb'\bversion="([^"]*)"', manifest.group(0)).group(1).decode())
