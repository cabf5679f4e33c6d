import type { TextTable } from "./types";

// The device panel's controls for the picture inside a device's screen.
export const screenPictureTexts: TextTable = [
  ["Picture in the screen", "Imagem na tela"],
  ["Fill (crop)", "Preencher (corta)"],
  ["Whole image", "Imagem inteira"],
  ["Zoom", "Zoom"],
  ["Move across", "Mover na horizontal"],
  ["Move up/down", "Mover na vertical"],
  ["Reset position", "Redefinir posição"],
  ["Or hold Alt and drag the device to slide the picture inside it.", "Ou segure Alt e arraste o aparelho para deslizar a imagem dentro dele."],
];
