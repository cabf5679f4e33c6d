// The test pages show views outside the app's frame, but with the product's sheets whole and in
// the product's order (main.tsx, then the root views as App imports them), so that a view
// looks on them as it does in the app.
import "../foundation/fonts.css";
import "../foundation/tokens.css";
import "../foundation/base.css";
import "../icon/icon.css";
import "../icon/phone.css";
import "../install/install.css";
import "../editor/editor.css";
import "../editor/stage.css";
import "../editor/overlays.css";
import "../editor/panels/panels.css";
import "../editor/panels/cards.css";
import "../screenshots/preview/preview.css";
import "../app/frame.css";
import "../library/library.css";
import "../assistant/assistant.css";
