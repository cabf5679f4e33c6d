// The test pages show views outside the app's frame, but with the product's sheets whole and in
// the product's order (main.tsx, then the root views as App imports them), so that a view
// looks on them as it does in the app.
import "../foundation/fonts.css";
import "../foundation/tokens.css";
import "../foundation/base.css";
import "../icon/icon.css";
import "../icon/phone.css";
import "../install/install.css";
import "../screenshots/editor.css";
import "../screenshots/stage.css";
import "../screenshots/overlays.css";
import "../screenshots/panels/panels.css";
import "../screenshots/panels/cards.css";
import "../screenshots/preview/preview.css";
import "../library/frame.css";
import "../library/library.css";
import "../assistant/assistant.css";
