#!/usr/bin/env python3
"""Prints the preferences file that a record of defaults writes, on a machine of 512 MiB (cache share
75) and with the temporary folder C:\\Temp\\. Made independently of the program's own tables:
    python3 default-preferences.py > default-preferences.ini
The test puts the folder it writes to in place of @FOLDER@."""

# Key, element and default value as the program's documentation lists them; colours red, green,
# blue; codec types as their four characters.
DEFAULTS = [
    ('TV-2DBkColor', 'VCLR', '128, 128, 128'),
    ('TV-3DBkColor', 'VCLR', '96, 96, 96'),
    ('TV-DefaultColor', 'VCLR', '255, 255, 255'),
    ('TV-SelectedColor', 'VCLR', '255, 0, 0'),
    ('TV-XAxisColor', 'VCLR', '255, 0, 0'),
    ('TV-YAxisColor', 'VCLR', '0, 255, 0'),
    ('TV-ZAxisColor', 'VCLR', '0, 0, 255'),
    ('TV-ImageEditor', 'VSTR', ''),
    ('TV-TmpDir', 'VSTR', 'C:\\Temp\\'),
    ('TV-ManipSize', 'VINT', '0'),
    ('TV-ManipLineWidth', 'VINT', '0'),
    ('TV-BkgTextureSize', 'VINT', '1'),
    ('TV-ThumbnailSize', 'VINT', '128'),
    ('TV-MultiAxisColor', 'VCLR', '0, 148, 228'),
    ('TV-ObjectTransparency', 'VINT', '30'),
    ('TV-CacheSize', 'VINT', '75'),
    ('TV-ClearUndoBufferOnSave', 'VBOOL', 'true'),
    ('JPEG-Quality', 'VINT', '85'),
    ('JPEG-Optimize', 'VBOOL', 'false'),
    ('JPEG-Progressive', 'VBOOL', 'false'),
    ('JPEG-Smoothing', 'VINT', '0'),
    ('PNG-Compression', 'VINT', '6'),
    ('PNG-Interlace', 'VBOOL', 'false'),
    ('TGA-Compression', 'VBOOL', 'false'),
    ('TIFF-Compression', 'VINT', '0'),
    ('QT-CodecType', 'VINT', 'jpeg'),
    ('QT-CodecQuality', 'VINT', '3'),
    ('QT-CodecSettings', 'VBLOB', ''),
    ('QT-RenderQualityStatic', 'VINT', '3'),
    ('QT-RenderQualityMotion', 'VINT', '2'),
    ('QT-PanMinimum', 'VREAL', '-180.0'),
    ('QT-PanMaximum', 'VREAL', '180.0'),
    ('QT-PanDefault', 'VREAL', '0.0'),
    ('QT-TiltMinimum', 'VREAL', '-90.0'),
    ('QT-TiltMaximum', 'VREAL', '90.0'),
    ('QT-TiltDefault', 'VREAL', '0.0'),
    ('QT-FovMinimum', 'VREAL', '5.0'),
    ('QT-FovMaximum', 'VREAL', '120.0'),
    ('QT-FovDefault', 'VREAL', '45.0'),
    ('QT-OptimalMinFov', 'VBOOL', 'false'),
    ('QT-OptimalDefFov', 'VBOOL', 'false'),
    ('QT-FovMinZoom', 'VREAL', '2.0'),
    ('QT-FovDefZoom', 'VREAL', '1.0'),
    ('QT-WindowsWidth', 'VINT', '640'),
    ('QT-WindowsHeight', 'VINT', '480'),
    ('QT-TileWidth', 'VINT', '1'),
    ('QT-TileHeight', 'VINT', '1'),
    ('QT-AutoTiling', 'VBOOL', 'false'),
    ('QT-AutoTileSize', 'VINT', '400'),
    ('QT-MakePreview', 'VBOOL', 'true'),
    ('QT-PreviewSource', 'VINT', '0'),
    ('QT-PreviewFile', 'VSTR', ''),
    ('QT-PreviewSize', 'VINT', '90'),
    ('QT-BlurPreview', 'VBOOL', 'true'),
    ('QT-GrayPreview', 'VBOOL', 'true'),
    ('QT-PreviewCodecType', 'VINT', 'jpeg'),
    ('QT-PreviewCodecQuality', 'VINT', '1'),
    ('QT-PreviewCodecSettings', 'VBLOB', ''),
    ('TV-AnnotationArtist', 'VSTR', ''),
    ('TV-AnnotationAuthor', 'VSTR', ''),
    ('TV-AnnotationCopyright', 'VSTR', ''),
    ('TV-AnnotationCreationDate', 'VSTR', ''),
    ('TV-AnnotationDescription', 'VSTR', ''),
    ('TV-AnnotationFullName', 'VSTR', ''),
    ('TV-AnnotationSoftware', 'VSTR', 'Tarvell Software'),
    ('TV-AnnotationURLLink', 'VSTR', 'http://www.example.com/'),
    ('SW3D-Quality', 'VINT', '75'),
    ('SW3D-GeometryQuality', 'VINT', '100'),
    ('ST-2DTextureSize', 'VINT', '128'),
    ('ST-3DTextureSize', 'VINT', '512'),
    ('ST-BorderSize', 'VINT', '0'),
    ('ST-Blending', 'VREAL', '0.65'),
    ('ST-Equalization', 'VREAL', '0.7'),
    ('ST-DisplayDistortion', 'VBOOL', 'true'),
    ('ST-MoveAsFrame', 'VBOOL', 'false'),
    ('ST-DisplayGrid', 'VBOOL', 'false'),
    ('ST-GridStep', 'VINT', '10'),
    ('ST-GridColor', 'VCLR', '255, 255, 0'),
    ('ST-InteractiveColor', 'VCLR', '0, 0, 255'),
    ('ST-SelectedColor', 'VCLR', '255, 0, 0'),
    ('ST-StitchedColor', 'VCLR', '0, 255, 0'),
    ('ST-LookAtAfterStitch', 'VBOOL', 'true'),
    ('ST_PreviewModeCylinder', 'VINT', '1'),
    ('IM-ActiveHandleColor', 'VCLR', '255, 255, 0'),
    ('IM-CameraColor', 'VCLR', '255, 0, 0'),
    ('IM-LocatorColor', 'VCLR', '128, 128, 255'),
    ('IM-MarkerColor', 'VCLR', '0, 0, 255'),
    ('IM-GuidingLinesColor', 'VCLR', '255, 128, 0'),
    ('IM-ToolColor', 'VCLR', '128, 128, 128'),
    ('IM-WireframeColor', 'VCLR', '255, 255, 255'),
    ('IM-ConstraintColor', 'VCLR', '0, 0, 0'),
    ('IM-MagnifierEnable', 'VBOOL', 'true'),
    ('IM-MagnifierSize', 'VINT', '256'),
    ('IM-MagnifierZoom', 'VINT', '4'),
    ('IM-HighResidual', 'VREAL', '3.0'),
    ('IM-LowResidual', 'VREAL', '1.0'),
    ('IM-UpAxis', 'VINT', '1'),
    ('IM-ProgressiveCalibration', 'VBOOL', 'true'),
    ('IM-AntiAliasing', 'VBOOL', 'true'),
    ('IM-UnfoldTextureUsed', 'VBOOL', 'true'),
    ('IM-MaxTextureExtractSize', 'VINT', '2048'),
    ('IM-DegreesPerTexture', 'VINT', '90'),
    ('IM-EdgeAngle', 'VINT', '30'),
    ('IM-SnappingTolerance', 'VINT', '4'),
    ('IM-MeasurementUnits', 'VINT', '2'),
    ('IM-MeasurementNbDecimals', 'VINT', '2'),
    ('IM-PopupSelectionMode', 'VBOOL', 'false'),
    ('IM-PopupTransform', 'VBOOL', 'false'),
    ('IM-PopupPrimitives', 'VBOOL', 'false'),
    ('IM-PopupMarkers', 'VBOOL', 'false'),
    ('IM-PopupModelCreation', 'VBOOL', 'false'),
    ('IM-PopupFaceModeling', 'VBOOL', 'false'),
    ('SW-ObjectTextureSize', 'VINT', '100'),
    ('SW-HighlightColor', 'VCLR', '255, 0, 0'),
    ('SW-VerticalPolygonColor', 'VCLR', '255, 0, 0'),
    ('SW-NewOpenSavePopup', 'VBOOL', 'false'),
    ('SW-ImportPopup', 'VBOOL', 'false'),
    ('SW-PrimitivesPopup', 'VBOOL', 'false'),
]


def value(element, text):
    if element == "VCLR":
        red, green, blue = (int(part) for part in text.split(","))
        return ' r="%d" g="%d" b="%d"' % (red, green, blue)
    if element == "VBOOL":
        return ' v="%d"' % (text == "true")
    if element == "VREAL":
        return ' v="%g"' % float(text)
    if element == "VINT" and len(text) == 4 and text.isalpha():
        return ' v="%d"' % int.from_bytes(text.encode(), "big")
    return ' v="%s"' % text


print('<?xml version="1.0" encoding="ISO-8859-1" standalone="yes"?>')
print('<TVML v="1.2.1" app="Tarvell" path="@FOLDER@/default-preferences.ini">')
print("\t<PREFS>")
for key, element, text in DEFAULTS:
    if element != "VBLOB":  # empty codec settings are left out
        print('\t\t<%s n="%s"%s/>' % (element, key, value(element, text)))
print("\t</PREFS>")
print("</TVML>")
