import { Component, type ErrorInfo, type ReactNode } from "react";
import { errorText } from "../foundation/errorText";

interface ErrorBoundaryState {
  failed: boolean;
}

// Keeps one failing view from taking the whole page with it: a view that throws while it draws
// (a record with malformed content, say) is replaced by the generic failure line. The owner
// gives it a new key for every other view or project, which starts it afresh.
export class ErrorBoundary extends Component<{ children?: ReactNode }, ErrorBoundaryState> {
  override state: ErrorBoundaryState = { failed: false };

  static getDerivedStateFromError(): ErrorBoundaryState {
    return { failed: true };
  }

  override componentDidCatch(error: unknown, info: ErrorInfo): void {
    console.error("A view failed", error, info.componentStack);
  }

  override render(): ReactNode {
    if (!this.state.failed) return this.props.children;
    return (
      <div>
        <p role="alert" className="app-error">
          {errorText(undefined)}
        </p>
      </div>
    );
  }
}
