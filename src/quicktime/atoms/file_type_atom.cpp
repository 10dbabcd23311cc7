// SPDX-FileCopyrightText: 2026 The Kazmo Clip Converter authors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicktime/atoms/file_type_atom.h"

// Reads, writes and describes the brand atom: two fixed fields, then brands up to the end of the
// payload, with no count stored. One to three odd bytes at the end are left unread.
bool ReadFileTypeAtom(ByteReader& r, FileTypeAtom& out) {
    out.majorBrand = r.Code();
    out.minorVersion = r.U32();
    // A default FileTypeAtom already lists 'qt  ', which would otherwise show up as a brand of the
    // file.
    out.compatibleBrands.clear();
    while (r.ok() && r.remaining() >= 4) out.compatibleBrands.push_back(r.Code());
    return r.ok();
}

void WriteFileTypeAtom(AtomWriter& w, const FileTypeAtom& atom) {
    AtomScope scope(w, FOUR_CC("ftyp"));
    w.Code(atom.majorBrand);
    w.U32(atom.minorVersion);
    for (FourCharCode brand : atom.compatibleBrands) w.Code(brand);
}

bool DescribeFileTypeAtom(ByteReader& payload, AtomFields& fields) {
    FileTypeAtom a;
    const bool ok = ReadFileTypeAtom(payload, a);
    fields.Add("brand", QuotedCode(a.majorBrand));
    fields.Add("minor", a.minorVersion);
    std::string brands;
    for (FourCharCode b : a.compatibleBrands) brands += (brands.empty() ? "" : ",") + QuotedCode(b);
    fields.Add("compatible", brands);
    return ok;
}
