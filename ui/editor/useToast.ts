// The confirmation message of an editor: shown until 2600 ms after the latest one.

import { useCallback, useEffect, useRef, useState } from "react";

export const toastMs = 2600;

export function useToast(): [text: string, show: (text: string) => void] {
  const [text, setText] = useState("");
  const timer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  const show = useCallback((next: string) => {
    setText(next);
    clearTimeout(timer.current);
    timer.current = setTimeout(() => setText(""), toastMs);
  }, []);
  useEffect(() => () => clearTimeout(timer.current), []);
  return [text, show];
}
