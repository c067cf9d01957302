/*
 * korvanta image-processing script
 * ================================
 *
 * A script of this form gives the background filter two functions:
 *
 *   refineForegroundMask(rawFGMask, targetWidth, targetHeight) -> CVMat
 *       rawFGMask: the segmentation network's raw person mask, 8-bit, one channel, 0..255, at the
 *       network's own resolution. targetWidth, targetHeight: the size of the camera image.
 *       Returns the person mask to apply, one channel, exactly targetWidth x targetHeight; its
 *       inverse is the background mask.
 *
 *   composeImage(inputMat, fullFgMask, fullBgMask) -> CVMat
 *       inputMat: the camera image, 8-bit, three channels. fullFgMask: the refined person mask at
 *       the image's size on three equal channels; fullBgMask: its inverse in the same form.
 *       Returns the 8-bit three-channel image that is shown and sent.
 *
 * Images (CVMat)
 *   cv.newMat()                 a new, empty image
 *   img.clone()                 a deep copy
 *   img.copyTo(dst)             copies img into dst
 *   img.width, img.height       columns and rows
 *   img.total                   number of pixels
 *   img.empty                   true without pixels
 *
 * Threshold types (cv.ThresholdType)
 *   THRESH_BINARY 0, THRESH_BINARY_INV 1, THRESH_TRUNC 2, THRESH_TOZERO 3, THRESH_TOZERO_INV 4,
 *   THRESH_MASK 7; the flags THRESH_OTSU 8 and THRESH_TRIANGLE 16 are added to one of the first.
 *
 * Image I/O
 *   cv.newMat()                                 a new empty image
 *   cv.imread(filePath, dst)                    reads an image file into dst (blue, green, red)
 *   cv.imwrite(filePath, src)                   writes src; the format follows the file's suffix
 * Basic operations
 *   cv.resize(src, dst, width, height)          bilinear resize
 *   cv.mul(a, b, dst, scale = 1)                a * b * scale per element
 *   cv.add(a, b, dst, scale = 1)                a + b (saturating)
 *   cv.sub(a, b, dst, scale = 1)                a - b (saturating)
 * Invert and threshold
 *   cv.invertGrayscale(src, dst)                255 - v (8-bit), 1 - v (float)
 *   cv.threshold(src, dst, thresh, maxval, type)
 *   cv.binaryThreshold(src, dst, threshold)     v > threshold gives 255, else 0
 *   cv.binaryThresholdInv(src, dst, threshold)  v > threshold gives 0, else 255
 * Blur
 *   cv.blur(src, dst, kWidth, kHeight)          box average
 *   cv.gaussianBlur(src, dst, kWidth, kHeight, sigmaX = 0, sigmaY = 0)
 *   cv.stackBlur(src, dst, kWidth, kHeight)     tent-weighted blur, cost independent of size
 *   cv.medianBlur(src, dst, kSize)
 * Other filters
 *   cv.bilateralFilter(src, dst, diameter, sigmaColor, sigmaSpace)
 *   cv.boxFilter(src, dst, kWidth, kHeight)     normalised box filter
 * Morphology
 *   cv.dilate(src, dst, iterations = 1)         3 x 3 dilation
 *   cv.erode(src, dst, iterations = 1)          3 x 3 erosion
 * Mask tools
 *   cv.filterBinaryContoursByArea(src, dst, minArea)  removes blobs of at most minArea pixels
 *   cv.copyMasked(src, dst, mask, dstX, dstY, cropToContent = false)
 *                                               pastes src where mask is set into dst at (dstX, dstY)
 *   cv.cropToContent(src, dst)                  crops to the bounding box of the non-zero pixels
 */

function makeOdd(value) {
    if (value < 1)
        return 1;
    if (value % 2 === 1)
        return value;
    return value + 1;
}

function loadImageResized(filePath, width, height) {
    var img = cv.newMat();
    cv.imread(filePath, img);
    cv.resize(img, img, width, height);
    return img;
}

function processBackground(originalInput, bgMask) {
    var blurSize = 21;
    var background = originalInput.clone();
    cv.stackBlur(background, background, blurSize, blurSize);
    cv.mul(background, bgMask, background, 1 / 255);
    return background;
}

function refineForegroundMask(rawFGMask, targetWidth, targetHeight) {
    var processBGMask = true;
    var thresholding = false;
    var minBlobAreaPct = 0.2;
    var smoothing = 0.5;
    var feathering = 0.1;

    var processedMask = rawFGMask.clone();
    if (thresholding) {
        cv.binaryThreshold(processedMask, processedMask, 0);
        cv.filterBinaryContoursByArea(processedMask, processedMask, processedMask.total * minBlobAreaPct);
    }
    // Working on the background mask lets the smoothing shrink the person instead of growing it.
    if (processBGMask)
        cv.invertGrayscale(processedMask, processedMask);

    if (smoothing > 0) {
        var smoothSize = makeOdd(3 + 11 * smoothing);
        cv.stackBlur(processedMask, processedMask, smoothSize, smoothSize);
    }
    cv.resize(processedMask, processedMask, targetWidth, targetHeight);
    if (smoothing > 0)
        cv.binaryThreshold(processedMask, processedMask, 128);

    if (feathering > 0) {
        var featherSize = makeOdd(40 * feathering);
        cv.dilate(processedMask, processedMask, featherSize / 3);
        cv.boxFilter(processedMask, processedMask, featherSize, featherSize);
    }
    if (processBGMask)
        cv.invertGrayscale(processedMask, processedMask);
    return processedMask;
}

function composeImage(inputMat, fullFgMask, fullBgMask) {
    var thumbnailMode = false;

    var background = processBackground(inputMat, fullBgMask);
    if (thumbnailMode) {
        var smallWidth = Math.floor(inputMat.width / 5);
        var smallHeight = Math.floor(inputMat.height / 5);
        var smallInput = cv.newMat();
        var smallMask = cv.newMat();
        cv.resize(inputMat, smallInput, smallWidth, smallHeight);
        cv.resize(fullFgMask, smallMask, smallWidth, smallHeight);
        cv.copyMasked(smallInput, background, smallMask, 0, 0, true);
        return background;
    }
    var fgMasked = cv.newMat();
    cv.mul(inputMat, fullFgMask, fgMasked, 1 / 255);
    var result = cv.newMat();
    cv.add(background, fgMasked, result);
    return result;
}
