// Listeners kept by a slide's id. `tell` calls those of one id from a copy of their set, so a
// listener may subscribe or unsubscribe while it is called; the set of an id goes once empty.

export interface ListenersById<A extends unknown[]> {
  tell(id: string, ...args: A): void;
  subscribe(id: string, listener: (...args: A) => void): () => void;
}

export function listenersById<A extends unknown[]>(): ListenersById<A> {
  const listeners = new Map<string, Set<(...args: A) => void>>();
  return {
    tell(id, ...args) {
      for (const listener of [...(listeners.get(id) ?? [])]) listener(...args);
    },
    subscribe(id, listener) {
      let set = listeners.get(id);
      if (!set) listeners.set(id, (set = new Set()));
      set.add(listener);
      return () => {
        set.delete(listener);
        if (set.size === 0 && listeners.get(id) === set) listeners.delete(id);
      };
    },
  };
}
