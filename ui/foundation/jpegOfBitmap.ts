/**
 * The bitmap written as a JPEG by the engine on an off-screen canvas (in a worker or on the
 * page), laid over `background` when given; null where the engine writes no JPEG. The bitmap is
 * let go either way.
 */
export async function jpegOfBitmap(bitmap: ImageBitmap, quality: number, background?: string): Promise<Blob | null> {
  const { width, height } = bitmap;
  const canvas = new OffscreenCanvas(width, height);
  try {
    const ctx = canvas.getContext("2d");
    if (!ctx) return null;
    if (background) {
      ctx.fillStyle = background;
      ctx.fillRect(0, 0, width, height);
    }
    ctx.drawImage(bitmap, 0, 0);
    bitmap.close();
    const blob = await canvas.convertToBlob({ type: "image/jpeg", quality });
    // An engine without a JPEG writer gives a PNG instead.
    return blob.type === "image/jpeg" ? blob : null;
  } catch {
    return null;
  } finally {
    bitmap.close();
    canvas.width = 0;
    canvas.height = 0;
  }
}
