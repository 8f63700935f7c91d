#!/usr/bin/env python3
"""Makes the small files stored as blobs in demo.sql and prints them as SQL
hex literals: an invoice scan (JPEG) with its icon, and a one-page PDF.

    python3 resources/demo/blobs.py [work-dir]

Needs ImageMagick's `convert`. The output is pasted into demo.sql by hand;
the script is kept so the files can be made again."""
import subprocess
import sys
from pathlib import Path


def make_jpegs(work: Path):
    scan = work / "invoice.jpg"
    icon = work / "icon.jpg"
    subprocess.run(["convert", "-size", "160x100", "gradient:#fdf6e3-#e0d8c0",
                    "-fill", "#c03030", "-draw", "rectangle 8,8 152,22",
                    "-fill", "#404040", "-draw", "rectangle 8,32 120,36",
                    "-draw", "rectangle 8,44 140,48", "-draw", "rectangle 8,56 100,60",
                    "-draw", "rectangle 8,68 130,72",
                    "-fill", "none", "-stroke", "#c03030", "-strokewidth", "2",
                    "-draw", "circle 130,80 130,66",
                    "-strip", "-quality", "60", str(scan)], check=True)
    subprocess.run(["convert", str(scan), "-resize", "32x20", "-strip", "-quality", "70",
                    str(icon)], check=True)
    return scan.read_bytes(), icon.read_bytes()


def make_pdf() -> bytes:
    """A one-page PDF with a correct cross-reference table."""
    content = (b"BT /F1 16 Tf 72 760 Td (Maintenance contract - demo) Tj ET\n"
               b"BT /F1 11 Tf 72 730 Td (Elevator maintenance, 12 months) Tj ET\n")
    objects = [
        b"<< /Type /Catalog /Pages 2 0 R >>",
        b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] "
        b"/Resources << /Font << /F1 4 0 R >> >> /Contents 5 0 R >>",
        b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
        b"<< /Length %d >>\nstream\n" % len(content) + content + b"endstream",
    ]
    out = bytearray(b"%PDF-1.4\n")
    offsets = []
    for i, body in enumerate(objects, start=1):
        offsets.append(len(out))
        out += b"%d 0 obj\n" % i + body + b"\nendobj\n"
    xref = len(out)
    out += b"xref\n0 %d\n" % (len(objects) + 1)
    out += b"0000000000 65535 f \n"
    for off in offsets:
        out += b"%010d 00000 n \n" % off
    out += b"trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(objects) + 1, xref)
    return bytes(out)


def main():
    work = Path(sys.argv[1] if len(sys.argv) > 1 else ".")
    work.mkdir(parents=True, exist_ok=True)
    scan, icon = make_jpegs(work)
    pdf = make_pdf()
    (work / "contract.pdf").write_bytes(pdf)
    for name, data in (("invoice.jpg", scan), ("icon.jpg", icon), ("contract.pdf", pdf)):
        print(f"-- {name}, {len(data)} bytes")
        print("X'" + data.hex().upper() + "'")


if __name__ == "__main__":
    main()
